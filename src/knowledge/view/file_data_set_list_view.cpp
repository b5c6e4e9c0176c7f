/*
 * Shows the knowledge bases of a NewFilePanelController as a grid of cards under a right-aligned
 * 命中测试 button, all in a scroll area that is handed to a KavriErrorView. The controller's
 * dataSetList and isNetError drive the view through listeners. A list change runs _rebuild, which
 * refills m_items and gives the grid a card builder and a keep rule so unchanged cards survive. An
 * error change switches the error block. Tapping a card passes its record to onItemTap, or null
 * for the add card (itemType 0).
 */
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

#include <unordered_map>

namespace {
constexpr int kSide = 38;

// The side margins equal kSide so the grid's edges line up with the button row above it.
CardGrid::Shape gridShape()
{
    CardGrid::Shape shape;
    shape.aspect = 2.1;
    shape.leastHeight = DataSetFileItemView::kLeastHeight;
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
    // Starts in the error state if the controller already reports a network error; its retry asks
    // the controller to load the list again.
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
    // The listeners fire only on later changes, so the grid is filled here for whatever the
    // controller already holds.
    _rebuild();
}

void FileDataSetListView::_rebuild()
{
    // With no controller the list is empty, so the grid ends up with no cards.
    m_items = m_controller ? m_controller->dataSetList.items() : DataSetList();
    // Every change reloads the whole list: a card whose record came back the same stays.
    std::unordered_map<qint64, qsizetype> knowledgeBases;
    // Indexes each knowledge base by id; if an id repeats, emplace keeps the first index.
    for (qsizetype i = 0; i < qsizetype(m_items.size()); ++i) {
        if (m_items[size_t(i)]->itemType != 0)
            knowledgeBases.emplace(m_items[size_t(i)]->id, i);
    }
    // Returns a shown card's index in the new list, or -1 to drop it. The add card stays only if
    // the new list still starts with one. A knowledge base stays only if a record with its id has
    // identical JSON, so a base renamed on the server gets -1 and is rebuilt.
    const auto keep = [&](QWidget *cell) -> qsizetype {
        const DataSetListModel &shown = *static_cast<DataSetFileItemView *>(cell)->item();
        if (shown.itemType == 0)
            return !m_items.empty() && m_items.front()->itemType == 0 ? 0 : -1;
        const auto found = knowledgeBases.find(shown.id);
        if (found == knowledgeBases.end() || m_items[size_t(found->second)]->toJson() != shown.toJson())
            return -1;
        return found->second;
    };
    m_grid->setCells(qsizetype(m_items.size()), [this](qsizetype index) -> QWidget * {
        const std::shared_ptr<DataSetListModel> item = m_items[size_t(index)];
        // Each card captures its own shared_ptr, so a tap reports the record the card was built
        // from even after m_items is replaced.
        return new DataSetFileItemView(item, [this, item] {
            if (m_onItemTap)
                m_onItemTap(item->itemType != 0 ? item : nullptr);
        });
    }, keep);
}
