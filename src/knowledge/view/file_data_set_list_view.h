#pragma once

#include "model/knowledge/data_set_list_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CardGrid;
class InkWellIconTextBtn;
class KavriErrorView;
class NewFilePanelController;

// The "知识库" tab: the "命中测试" button above a grid of the add card and the knowledge
// bases, or the network-error block after a failed load.
class FileDataSetListView : public QWidget
{
    Q_OBJECT
public:
    // onItemTap gets the tapped knowledge base, or null for the add card.
    FileDataSetListView(NewFilePanelController *controller,
                        std::function<void(const std::shared_ptr<DataSetListModel> &)> onItemTap,
                        QWidget *parent = nullptr);

    CardGrid *grid() const { return m_grid; }
    KavriErrorView *errorView() const { return m_errorView; }
    InkWellIconTextBtn *hitTestButton() const { return m_hitTest; }

private:
    void _rebuild();

    QPointer<NewFilePanelController> m_controller;
    std::function<void(const std::shared_ptr<DataSetListModel> &)> m_onItemTap;
    CardGrid *m_grid;
    KavriErrorView *m_errorView;
    InkWellIconTextBtn *m_hitTest;
    DataSetList m_items; // as the grid shows them
};
