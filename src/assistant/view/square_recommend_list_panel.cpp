/*
 * Builds the assistant square from the SelectAiAssistantController found in the registry: one tab
 * per entry of its categoryList, each a scrolling CardGrid of AiAssistantBigItemView cards, inside
 * an error view whose retry asks again for both the user's assistants and the list info. The
 * constructor listens to the category list, the two error flags and the hovered assistant id. A
 * change to the list rebuilds every page, while a hover change only restyles the cards already
 * built.
 */
#include "assistant/view/square_recommend_list_panel.h"

#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/ai_assistant_big_item_view.h"
#include "assistant/view/assistant_tab_view.h"
#include "base/registry.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/widgets/card_grid.h"
#include "ui/widgets/tab_label.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

SquareRecommendListPanel::SquareRecommendListPanel(QWidget *parent)
    : QWidget(parent), m_select(Registry::find<SelectAiAssistantController>()), m_tabs(new AssistantTabView)
{
    // The error view shows only when the controller exists and either the recommend data or the
    // categories failed; with no controller it never shows.
    const auto netError = [this] { return m_select && (m_select->mIsRecommendDataError() || m_select->categoriesError()); };
    m_error = new KavriErrorView(m_tabs, netError(), false, [this] {
        if (!m_select)
            return;
        m_select->getUserAssistantList();
        m_select->getListInfo();
    }, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_error);
    // Without a controller the panel stays a bare error view with no listeners; _rebuild and
    // _syncHover dereference m_select and must not run then.
    if (!m_select)
        return;
    // Seeding the count from the list keeps the first _rebuild from seeing a change in the number
    // of categories.
    m_tabCount = int(m_select->categoryList.size());
    m_select->categoryList.listen(this, [this] { _rebuild(); });
    m_select->mIsRecommendDataError.listen(this, [this, netError] { m_error->setNetError(netError()); });
    m_select->categoriesError.listen(this, [this, netError] { m_error->setNetError(netError()); });
    m_select->curSquareHoverChatId.listen(this, [this] { _syncHover(); });
    _rebuild();
}

void SquareRecommendListPanel::_rebuild()
{
    QStringList labels;
    QList<QWidget *> pages;
    // The hovered id is a string, and each card compares it against its assistant's id written in
    // decimal, with 0 for an assistant without an id.
    const QString hovered = m_select->curSquareHoverChatId();
    for (qsizetype i = 0; i < m_select->categoryList.size(); ++i) {
        const ScenarioCategoriesModel &category = m_select->categoryList[i];
        labels << tabLabel(category.name);
        auto *grid = new CardGrid;
        QList<QWidget *> cells;
        // A category without a list shows an empty page, as one with an empty list does.
        for (const auto &assistant : category.available_ai_assistants.value_or(HomeService::AssistantList{})) {
            if (!assistant)
                continue;
            // Each card's callbacks hold their own guarded pointer, so a hover or click after the
            // controller is gone does nothing.
            QPointer<SelectAiAssistantController> select = m_select;
            const QString id = QString::number(assistant->assistantId.value_or(0));
            cells << new AiAssistantBigItemView(
                assistant, hovered == id,
                [select](qint64 hoverId) {
                    if (select)
                        select->setCurSquareHoverChatId(hoverId);
                },
                true,
                [select, assistant] {
                    if (select)
                        select->onClickConsultantItem(assistant);
                });
        }
        grid->setCells(cells);
        pages << CardGrid::scrolling(grid);
    }
    // A new number of categories starts again at the first tab.
    const bool reset = int(labels.size()) != m_tabCount;
    m_tabCount = int(labels.size());
    // For example, going from 3 categories to 4 passes true, while a rebuild that still has 3
    // passes false.
    m_tabs->setPages(labels, pages, reset);
}

QList<AiAssistantBigItemView *> SquareRecommendListPanel::currentCards() const
{
    // An empty list comes back when no page is shown.
    QWidget *page = m_tabs->currentPage();
    return page ? page->findChildren<AiAssistantBigItemView *>() : QList<AiAssistantBigItemView *>();
}

void SquareRecommendListPanel::_syncHover()
{
    const QString hovered = m_select->curSquareHoverChatId();
    // Every page in the stack is walked, not only the one shown, so cards on other tabs already
    // match the hover when the user switches to them.
    for (QWidget *page : m_tabs->stack()->findChildren<CardGrid *>()) {
        for (AiAssistantBigItemView *card : page->findChildren<AiAssistantBigItemView *>())
            card->setHover(hovered == QString::number(card->aiAssistant()->assistantId.value_or(0)));
    }
}
