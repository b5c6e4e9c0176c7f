#include "knowledge/view/file_data_set_list_view.h"

#include "base/navigator.h"
#include "knowledge/new_file_panel_controller.h"
#include "knowledge/view/data_set_file_item_view.h"
#include "knowledge/view/knowledge_icons.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/widgets/card_grid.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/raised_card.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kSide = 38;

CardGrid::Shape gridShape()
{
    CardGrid::Shape shape;
    shape.aspect = 2.1;
    shape.margins = {kSide, 0, kSide, 20};
    shape.cellOutset = {};
    return shape;
}
} // namespace

FileDataSetListView::FileDataSetListView(NewFilePanelController *controller,
                                         std::function<void(const std::shared_ptr<DataSetListModel> &)> onItemTap,
                                         QWidget *parent)
    : QWidget(parent), m_controller(controller), m_onItemTap(std::move(onItemTap)), m_grid(new CardGrid(gridShape()))
{
    InkWellIconTextOptions options;
    options.fontSize = 16;
    options.iconSize = 16;
    options.mBackgroundColor = QColor(0xFF0257F6);
    options.mRadius = 10;
    options.color = Qt::white;
    m_hitTest = new InkWellIconTextBtn(KnowledgeIcons::factCheck, QStringLiteral("命中测试"),
                                       [] { nav().toNamed(QStringLiteral("/hit_content_test")); }, options);
    m_hitTest->setFixedSize(120, 40);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(kSide, 0, kSide, 0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_hitTest);
    column->addLayout(buttonRow);
    column->addSpacing(15);
    column->addWidget(m_grid);
    column->addStretch();

    QScrollArea *scroll = transparentScroll(content);
    m_errorView = new KavriErrorView(scroll, controller && controller->isNetError(), false, [this] {
        if (m_controller)
            m_controller->getListInfo();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_errorView);

    if (controller) {
        controller->dataSetList.listen(this, [this] { _rebuild(); });
        controller->isNetError.listen(this, [this] { m_errorView->setNetError(m_controller->isNetError()); });
    }
    _rebuild();
}

void FileDataSetListView::_rebuild()
{
    QList<QWidget *> cells;
    if (m_controller) {
        for (const auto &item : m_controller->dataSetList) {
            cells << new DataSetFileItemView(item, [this, item] {
                if (m_onItemTap)
                    m_onItemTap(item->itemType != 0 ? item : nullptr);
            });
        }
    }
    m_grid->setCells(cells);
}
