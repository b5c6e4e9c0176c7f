#pragma once

#include "model/knowledge/data_set_list_model.h"

#include "ui/widgets/ink_well.h"

#include <memory>

// One selectable knowledge base of the link dialog: its name with a tick, and as much of its
// description as fits. A tap toggles the item's `isSelected`.
class RelatedDatasetItemView : public InkWell
{
    Q_OBJECT
public:
    explicit RelatedDatasetItemView(std::shared_ptr<DataSetListModel> dataSetModel, QWidget *parent = nullptr);

    const std::shared_ptr<DataSetListModel> &dataSetModel() const { return m_dataSetModel; }
    bool selected() const { return m_dataSetModel && m_dataSetModel->isSelected(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _sync();

    std::shared_ptr<DataSetListModel> m_dataSetModel;
};
