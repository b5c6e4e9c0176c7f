/*
 * Shows the user's own assistants as cards in a grid, wrapped by an error view that offers a
 * retry. The view listens to the selection controller. A new list rebuilds every card, the error
 * flag switches the error view, and a change of hover id only updates each card's hover state. The
 * entry at index 0 acts as the create tile and opens the quick-creation route. Every other card
 * passes its assistant to the controller.
 */
#include "assistant/view/pc_home_square_my_assistant_view.h"

#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/ai_assistant_big_item_view.h"
#include "base/navigator.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/widgets/card_grid.h"

#include <QScrollArea>
#include <QVBoxLayout>

PcHomeSquareMyAssistantView::PcHomeSquareMyAssistantView(SelectAiAssistantController *select, QWidget *parent)
    : QWidget(parent), m_select(select), m_grid(new CardGrid)
{
    // The error view wraps the grid's scrolling area and starts in the error state if the
    // controller already reports one. Its retry reloads the user's list.
    m_error = new KavriErrorView(CardGrid::scrolling(m_grid), select && select->mIsUserCreateDataError(), false,
                                 [this] {
                                     if (m_select)
                                         m_select->getUserCreateAssistantList();
                                 },
                                 this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_error);
    // Without a controller the grid stays empty and nothing is listened to. This means _rebuild
    // and _syncHover only run with a controller, which they need because they read m_select
    // directly.
    if (!select)
        return;
    select->userCreateAssistantList.listen(this, [this] { _rebuild(); });
    select->mIsUserCreateDataError.listen(this, [this] { m_error->setNetError(m_select->mIsUserCreateDataError()); });
    select->curOwnSquareHoverChatId.listen(this, [this] { _syncHover(); });
    _rebuild();
}

void PcHomeSquareMyAssistantView::_rebuild()
{
    QList<QWidget *> cells;
    // A card counts as hovered when the hover id equals its numeric id as text. An assistant
    // without an id compares as "0".
    const QString hovered = m_select->curOwnSquareHoverChatId();
    for (qsizetype i = 0; i < m_select->userCreateAssistantList.size(); ++i) {
        const auto assistant = m_select->userCreateAssistantList[i];
        // i still counts skipped null entries, so only the list's entry at index 0 becomes the
        // create tile.
        if (!assistant)
            continue;
        QPointer<SelectAiAssistantController> select = m_select;
        std::function<void()> onTap;
        if (i == 0) {
            onTap = [] { nav().toNamed(QStringLiteral("/create_ai")); }; // the create tile
        } else {
            onTap = [select, assistant] {
                if (select)
                    select->onClickConsultantItem(assistant, false);
            };
        }
        cells << new AiAssistantBigItemView(
            assistant, hovered == QString::number(assistant->assistantId.value_or(0)),
            [select](qint64 id) {
                if (select)
                    select->setCurOwnSquareHoverChatId(id);
            },
            false, std::move(onTap));
    }
    m_grid->setCells(cells);
}

QList<AiAssistantBigItemView *> PcHomeSquareMyAssistantView::cards() const
{
    QList<AiAssistantBigItemView *> out;
    for (QWidget *cell : m_grid->cells())
        out << static_cast<AiAssistantBigItemView *>(cell);
    return out;
}

void PcHomeSquareMyAssistantView::_syncHover()
{
    const QString hovered = m_select->curOwnSquareHoverChatId();
    for (AiAssistantBigItemView *card : cards())
        card->setHover(hovered == QString::number(card->aiAssistant()->assistantId.value_or(0)));
}
