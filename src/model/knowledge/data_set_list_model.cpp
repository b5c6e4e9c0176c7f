/*
 * Builds the knowledge-base records of the lists on the heap and returns them as shared pointers,
 * because the type cannot be copied. fromJson requires only "id". copyWith rebuilds a fresh record
 * from an existing one.
 */
#include "model/knowledge/data_set_list_model.h"

std::shared_ptr<DataSetListModel> DataSetListModel::fromJson(const Json &json)
{
    auto m = std::make_shared<DataSetListModel>();
    JsonReader r(json);
    r.req("id", m->id)
        .opt("name", m->name)
        .opt("description", m->description)
        .opt("document_count", m->document_count)
        .opt("assistant_count", m->assistant_count);
    if (!r.ok())
        return nullptr;
    return m;
}

Json DataSetListModel::toJson() const
{
    using StrictJson::value;
    return Json{{"id", value(id)},
                {"name", value(name)},
                {"description", value(description)},
                {"document_count", value(document_count)},
                {"assistant_count", value(assistant_count)}};
}

std::shared_ptr<DataSetListModel> DataSetListModel::copyWith(const DataSetListModel &item)
{
    auto m = std::make_shared<DataSetListModel>();
    // Fields are copied one by one because whole-record copying is deleted. The new record keeps
    // its own isSelected observable.
    m->id = item.id;
    m->name = item.name;
    m->description = item.description;
    m->document_count = item.document_count;
    m->assistant_count = item.assistant_count;
    return m;
}
