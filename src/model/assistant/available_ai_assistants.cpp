/*
 * Reads, writes, copies and compares the assistant record. fromJson fills both `id` and
 * `assistantId` from the one "id" key and treats the linked knowledge bases as optional; toJson
 * writes `assistantId` as "id". copy() builds the role settings' editable record, and operator==
 * decides whether that copy differs from the original in what the settings edit.
 */
#include "model/assistant/available_ai_assistants.h"

#include <algorithm>

std::optional<AvailableAiAssistants> AvailableAiAssistants::fromJson(const Json &json)
{
    AvailableAiAssistants m;
    Json datasets;
    JsonReader r(json);
    // Reading "id" twice fills both `id` and `assistantId` from one key.
    r.opt("category_id", m.category_id)
        .opt("id", m.id)
        .opt("id", m.assistantId)
        .opt("name", m.name)
        .opt("avatar", m.avatar)
        .opt("brief_intro", m.brief_intro)
        .opt("prompt", m.prompt)
        .opt("intro", m.intro)
        .opt("has_unpublished_changes", m.has_unpublished_changes)
        .optRaw("datasets", datasets)
        .opt("dialogue_mode", m.dialogue_mode)
        .opt("reply_style", m.reply_style)
        .opt("reply_language", m.reply_language)
        .opt("reply_diversity", m.reply_diversity)
        .opt("is_editable", m.is_editable)
        .opt("can_upload_file", m.can_upload_file)
        .opt("is_official", m.is_official)
        .opt("can_use_realtime_voice", m.can_use_realtime_voice)
        .opt("button_redirect_url", m.button_redirect_url);
    if (!r.ok())
        return std::nullopt;
    // A bad "datasets" only empties the linked knowledge bases; the record stands.
    if (!datasets.is_null()) {
        // Each item goes through DataSetListModel::fromJson; only a fully read list replaces the
        // empty default.
        if (auto list = JsonReader::readList<std::shared_ptr<DataSetListModel>>(datasets, DataSetListModel::fromJson))
            m.datasets = std::move(*list);
    }
    return m;
}

Json AvailableAiAssistants::toJson() const
{
    using StrictJson::value;
    return Json{{"category_id", value(category_id)},
                {"can_upload_file", value(can_upload_file)},
                {"is_official", value(is_official)},
                {"can_use_realtime_voice", value(can_use_realtime_voice)},
                {"id", value(assistantId)},
                {"name", value(name)},
                {"avatar", value(avatar)},
                {"brief_intro", value(brief_intro)},
                {"prompt", value(prompt)},
                {"intro", value(intro)},
                {"button_redirect_url", value(button_redirect_url)},
                {"dialogue_mode", value(dialogue_mode)},
                {"reply_style", value(reply_style)},
                {"reply_language", value(reply_language)},
                {"reply_diversity", value(reply_diversity)},
                {"datasets", value(datasets)},
                {"has_unpublished_changes", value(has_unpublished_changes)}};
}

std::shared_ptr<AvailableAiAssistants> AvailableAiAssistants::copy() const
{
    // The shared_ptr copy duplicates the record but not the DataSetListModel objects, which the
    // two records then share.
    auto c = std::make_shared<AvailableAiAssistants>(*this);
    // Matches what a toJson and fromJson round trip gives: both ids from the one written "id".
    c->id = assistantId;
    c->draftId.reset();
    c->is_editable = false;
    return c;
}

bool AvailableAiAssistants::operator==(const AvailableAiAssistants &other) const
{
    // Two linked records match by id; a null entry matches only another null.
    const auto sameIds = [](const std::shared_ptr<DataSetListModel> &a, const std::shared_ptr<DataSetListModel> &b) {
        return a && b ? a->id == b->id : a == b;
    };
    // The four-iterator std::equal also returns false when the two lists differ in length.
    return name == other.name && can_upload_file == other.can_upload_file
        && can_use_realtime_voice == other.can_use_realtime_voice && brief_intro == other.brief_intro
        && prompt == other.prompt && intro == other.intro && button_redirect_url == other.button_redirect_url
        && dialogue_mode == other.dialogue_mode && reply_style == other.reply_style
        && reply_language == other.reply_language && reply_diversity == other.reply_diversity
        && std::equal(datasets.begin(), datasets.end(), other.datasets.begin(), other.datasets.end(), sameIds);
}

bool sameAssistantId(const AvailableAiAssistants *a, const AvailableAiAssistants *b)
{
    // Compared field by field: comparing two optionals here trips a false warning of
    // optimised builds.
    const bool hasA = a && a->assistantId.has_value();
    const bool hasB = b && b->assistantId.has_value();
    // Two missing ids count as the same: sameAssistantId(nullptr, b) is true when b has no
    // assistantId and false when it has one.
    return hasA == hasB && (!hasA || *a->assistantId == *b->assistantId);
}
