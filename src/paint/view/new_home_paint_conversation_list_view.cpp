/*
 * Builds the task pane: a header with a back button and title, then a body whose stacked layout
 * shows the card list, the empty state with example buttons, or a spinner, all inside the network
 * error view, plus a floating back-to-bottom button. The controller's observable values drive it:
 * load errors update the error view, loading and list changes rerun _syncBody to pick the visible
 * page, and showBackToBottom toggles the floating button. Card actions, retries and refreshes
 * reach the controller through a QPointer, so a callback that fires after the controller is gone
 * does nothing.
 */
#include "paint/view/new_home_paint_conversation_list_view.h"

#include "base/navigator.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/view/paint_task_list_view.h"
#include "ui/markdown/circular_progress_indicator.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

namespace {
// The width of a card's content; the pane keeps it whatever its own width.
constexpr int kCardContentWidth = 520;
// Duration in milliseconds of the scroll back to offset 0 that follows a card action.
constexpr int kActionScrollMs = 500;

// Plain text format so the label never reads its text as rich text; the colour comes from a style
// sheet with a transparent background.
QLabel *whiteText(const QString &text, int px, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}
} // namespace

const std::vector<std::pair<QString, QString>> &NewHomePaintConversationListView::examples()
{
    // A function-local static, built on the first call, so the returned reference stays valid for
    // the whole run.
    static const std::vector<std::pair<QString, QString>> list{
        {QStringLiteral("宇宙飞船"),
         QStringLiteral("一艘庞大的宇宙飞船正在绕着一颗气态巨行星轨道运行，背景是远处闪烁的星星。风格：数字艺术，超写实，"
                        "电影风格，复杂光影，太空现实主义")},
        {QStringLiteral("气质女孩"),
         QStringLiteral("一位气质女孩，穿着简约优雅的白色长裙，微笑着站在阳光透过树叶洒下的花园中。风格：唯美风格，柔光效果，"
                        "高清质感，细腻细节")},
        {QStringLiteral("非洲雄狮"),
         QStringLiteral("一只威猛的非洲雄狮，站在广阔的草原上，阳光洒在它金色的鬃毛上，显得雄壮无比。风格：真实风格，阳光与阴影"
                        "对比，精细细节")},
    };
    return list;
}

NewHomePaintConversationListView::NewHomePaintConversationListView(HomePaintChatController *controller,
                                                                   std::function<void(const QString &)> onExamplePrompt,
                                                                   QWidget *parent)
    : QWidget(parent), m_controller(controller), m_onExamplePrompt(std::move(onExamplePrompt))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildHeader());

    auto *body = new QWidget;
    m_stack = new QStackedLayout(body);
    // Every callback below captures this guarded pointer rather than the raw one and checks it
    // before use.
    QPointer<HomePaintChatController> c(controller);
    const auto onAction = [c](const PaintChatMsgWidget::Card &card, const QString &customId, bool isModal,
                                    const QString &modalPrompt) {
        if (!c)
            return;
        // A card without a prompt or parameters sends empty strings; the two trailing callbacks do
        // nothing.
        c->sendActionInfo(card->textPrompt.value_or(QString()), card->parameters.value_or(QString()), isModal,
                          customId, modalPrompt, card->taskId, [] {}, [] {});
        // After sending, the list animates to offset 0 over kActionScrollMs.
        c->scrollController.animateTo(0, kActionScrollMs);
    };
    const auto onRetry = [c](const PaintChatMsgWidget::Card &card) {
        if (c)
            c->sendImageInfo(card->textPrompt.value_or(QString()), card->parameters.value_or(QString()), {}, [] {},
                             [] {});
    };
    // The list gets the fixed card content width, so cards keep 520 px whatever the pane's width.
    m_list = new PaintTaskListView(controller, kCardContentWidth, onAction, onRetry);
    m_empty = _buildDefaultEmptyPanel();
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    m_spinner = new CircularProgressIndicator(32, 3, Qt::white, spinnerBox);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_empty);
    // The stack holds list, empty state and spinner box; _syncBody selects by widget, not by
    // index.
    m_stack->addWidget(spinnerBox);

    // The error view wraps the whole body and starts in its error state when the controller
    // already has a load error; its retry asks the controller to refresh.
    m_errorView = new KavriErrorView(body, controller && controller->loadError(), false, [c] {
        if (c)
            c->refresh();
    });
    // Stretch 1 gives the body all the height left under the 100 px header.
    column->addWidget(m_errorView, 1);

    // The arrow scrolls the list back to the bottom through the controller.
    m_backToBottom = new InkWellIcon(
        MaterialIcons::arrowDownward, [c] {
            if (c)
                c->scrollToBottom();
        },
        20, true, 6, QColor(0xFF555555), Qt::white, this);
    m_backToBottom->setObjectName(QStringLiteral("paintBackToBottom"));
    m_backToBottom->setStyleSheet(QStringLiteral("background: #3a3a3a; border-radius: 16px;"));
    m_backToBottom->setFixedSize(32, 32);
    // Hidden until the controller's showBackToBottom turns true.
    m_backToBottom->hide();

    // Without a controller no listener is attached and _syncBody returns at once, so the stack
    // stays on its first page, the list.
    if (controller) {
        controller->loadError.listen(this, [this] { m_errorView->setNetError(m_controller->loadError()); });
        controller->isLoading.listen(this, [this] { _syncBody(); });
        controller->drawPicChatList.listen(this, [this] { _syncBody(); });
        controller->showBackToBottom.listen(this, [this] {
            m_backToBottom->setVisible(m_controller->showBackToBottom());
            // Raised each time it changes so it stays above the body underneath.
            m_backToBottom->raise();
        });
    }
    // Picks the starting page from the controller's present state.
    _syncBody();
}

QWidget *NewHomePaintConversationListView::_buildHeader()
{
    auto *header = new QWidget;
    header->setFixedHeight(100);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(38, 0, 38, 0);
    // Back pops the navigator's current page.
    auto *back = new InkWellIcon(MaterialIcons::arrowBack, [] { nav().back(); }, 24, false, 0, Qt::transparent,
                                 Qt::white, header);
    back->setObjectName(QStringLiteral("paintBack"));
    auto *title = whiteText(QStringLiteral("绘画"), 16, header);
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(back);
    row->addWidget(title, 1);
    // A spacer as wide as the back button balances the row, so the stretched title sits at the
    // true centre of the header.
    row->addSpacing(back->sizeHint().width());
    return header;
}

QWidget *NewHomePaintConversationListView::_buildDefaultEmptyPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("paintEmptyState"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(38, 20, 38, 20);
    column->setSpacing(12);
    column->addWidget(whiteText(QStringLiteral("请输入您想要的图像描述，我会根据您的创意为您绘制专属画作！"), 16, panel));
    column->addWidget(whiteText(QStringLiteral("试试下面的示例："), 16, panel));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    for (const auto &[name, prompt] : examples()) {
        auto *button = new NewAiBtnView(
            [this, prompt = prompt] {
                if (m_onExamplePrompt)
                    m_onExamplePrompt(prompt);
            },
            name, 36, NewAiBtnView::style(14, true), true, NewAiBtnView::kEnableColor, panel);
        button->setFixedWidth(80);
        buttons->addWidget(button);
    }
    // The stretch keeps the 80 px example buttons packed on the left.
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return panel;
}

// Loading wins over the list's contents: while loading, the spinner shows even if cards already
// exist; otherwise an empty list shows the example panel.
void NewHomePaintConversationListView::_syncBody()
{
    if (!m_controller)
        return;
    if (m_controller->isLoading())
        m_stack->setCurrentWidget(m_spinner->parentWidget());
    else if (m_controller->drawPicChatList.isEmpty())
        m_stack->setCurrentWidget(m_empty);
    else
        m_stack->setCurrentWidget(m_list);
}

void NewHomePaintConversationListView::resizeEvent(QResizeEvent *)
{
    // Keeps the button 30 px from the right edge and 40 px from the bottom; for an 800 by 600 pane
    // and a 32 px button it lands at 738, 528.
    m_backToBottom->move(width() - 30 - m_backToBottom->width(), height() - 40 - m_backToBottom->height());
    m_backToBottom->raise();
}
