#pragma once

#include "model/knowledge/data_set_list_model.h"

#include <QWidget>

#include <functional>
#include <memory>

class InkWellIcon;

// The chip of one knowledge base linked to an assistant: its name with a remove icon,
// and as much of its description as fits.
class RelatedDatasetSmallItemView : public QWidget
{
    Q_OBJECT
public:
    using Record = std::shared_ptr<DataSetListModel>;

    RelatedDatasetSmallItemView(Record dataSetModel, std::function<void(const Record &)> onRemove,
                                QWidget *parent = nullptr);

    const Record &dataSetModel() const { return m_dataSetModel; }
    InkWellIcon *removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Record m_dataSetModel;
    InkWellIcon *m_remove;
};
