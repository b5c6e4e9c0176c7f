/*
 * Builds an assistant reply as a rounded bubble holding, from top to bottom, a waiting animation,
 * a violation notice, the reply body, references, a user-stop note, an error line and a row of
 * regenerate and copy buttons, with a feedback link under the bubble. render shows or hides each
 * part from the shared message and the per-row state, and creates the ChatReplyBody the first time
 * the body is to be shown. The bubble's background is painted through an event filter, which
 * outlines it while the message is in error. Taps go to the callbacks passed in, and each is
 * checked for being set before it is called.
 */
#include "chat/view/chat_ai_msg_view.h"

#include "base/navigator.h"
#include "chat/view/chat_reference_list.h"
#include "chat/view/chat_reply_body.h"
#include "config/kavri_utils.h"
#include "ui/line_height.h"
#include "ui/markdown/markdown_style.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/ellipsis_loading.h"
#include "ui/widgets/ink_well_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {
constexpr int kSideInset = 15;
constexpr int kBubblePadding = 16;
constexpr qreal kBubbleRadius = 15;
const QColor kBubbleFill(0x26, 0x26, 0x29);
const QColor kErrorColor(0xFF, 0x76, 0x63);
const QColor kViolationColor(0xFF, 0x45, 0x45);
constexpr int kViolationPx = 16;
const QColor kIconHover(0x3A, 0x3A, 0x3E);

QLabel *note(int pixelSize, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // HexArgb gives "#AARRGGBB", a form Qt style sheets accept, so the colour's alpha is kept.
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                             .arg(color.name(QColor::HexArgb))
                             .arg(pixelSize));
    return label;
}

// The underlined "问题反馈" link.
class FeedbackLink : public InkWell
{
public:
    explicit FeedbackLink(QWidget *parent)
        : InkWell([] { nav().toNamed(QStringLiteral("/feed_back")); }, parent)
    {
        QFont f = font();
        f.setPixelSize(14);
        f.setUnderline(true);
        setFont(f);
        // Fixed to the text's advance and height plus 4 px, since paintEvent draws the text itself
        // rather than using a layout.
        setFixedSize(QFontMetrics(f).horizontalAdvance(text()) + 4, QFontMetrics(f).height() + 4);
        setAccessibleRole(QAccessible::Link);
        setLabel(text());
    }
    static QString text() { return QStringLiteral("问题反馈"); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(kErrorColor);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};
} // namespace

ChatAiMsgView::ChatAiMsgView(std::shared_ptr<ChatMsgModel> message, const ChatMsgCallbacks &callbacks, QWidget *parent)
    : QWidget(parent), m_message(std::move(message)), m_callbacks(callbacks)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kSideInset, 0, kSideInset, 0);
    outer->setSpacing(8);

    m_bubble = new QWidget(this);
    m_bubble->setMinimumHeight(60);
    // The filter lets eventFilter paint the bubble's rounded background and outline in place of
    // the plain widget.
    m_bubble->installEventFilter(this);
    m_bubbleColumn = new QVBoxLayout(m_bubble);
    m_bubbleColumn->setContentsMargins(kBubblePadding, 14, kBubblePadding, 10);
    m_bubbleColumn->setSpacing(6);
    // A short bubble (the waiting text, one error line) keeps its content in the middle.
    m_bubbleColumn->addStretch(1);

    m_loading = new EllipsisLoading(QStringLiteral("内容生成中，请稍后"), m_bubble);
    m_bubbleColumn->addWidget(m_loading);
    m_violation = new MarkdownTextBlock(m_bubble);
    m_violation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bubbleColumn->addWidget(m_violation);
    m_references = new ChatReferenceList([this](const ChatReferModel &reference) {
        if (m_callbacks.onReferenceTap)
            m_callbacks.onReferenceTap(reference);
    }, m_bubble);
    m_bubbleColumn->addWidget(m_references);
    m_stop = note(13, ExTheme::secondTextColor(), m_bubble);
    m_stop->setText(QStringLiteral("（用户停止）"));
    m_bubbleColumn->addWidget(m_stop);
    m_error = note(17, kErrorColor, m_bubble);
    m_bubbleColumn->addWidget(m_error);

    m_actions = new QWidget(m_bubble);
    auto *actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(4);
    actionRow->addStretch(1);
    // The icon arguments are the size, a flag, a padding, and the hover and icon colours shared
    // with the copy button.
    m_regenerate = new InkWellIcon(MaterialIcons::refresh, [this] {
        if (m_callbacks.onRegenerate)
            m_callbacks.onRegenerate();
    }, 18, true, 6, kIconHover, ExTheme::secondTextColor(), m_actions);
    m_regenerate->setToolTip(QStringLiteral("重新生成"));
    // Copies the shared message's text at click time, so a reply that finished after construction
    // is copied in full.
    m_copy = new InkWellIcon(MaterialIcons::contentCopy, [this] { KavriUtils::copyContent(m_message->text); }, 18,
                             true, 6, kIconHover, ExTheme::secondTextColor(), m_actions);
    m_copy->setToolTip(QStringLiteral("复制"));
    actionRow->addWidget(m_regenerate);
    actionRow->addWidget(m_copy);
    m_bubbleColumn->addWidget(m_actions);
    // Pairs with the stretch added before the first child, keeping a short bubble's content
    // centred vertically.
    m_bubbleColumn->addStretch(1);

    outer->addWidget(m_bubble);
    m_feedback = new FeedbackLink(this);
    outer->addWidget(m_feedback, 0, Qt::AlignLeft);
}

void ChatAiMsgView::render(const ChatMsgState &state)
{
    const ChatMsgModel &m = *m_message;
    // While waiting only the loading text shows; the violation notice, the body and the references
    // stay hidden.
    const bool waiting = m.isNeedShowGenerateAnimation;
    m_loading->setVisible(waiting);
    m_violation->setVisible(!waiting && m.isViolation);
    // m_violationText keeps the writer from being replaced on each render when the text has not
    // changed.
    if (!waiting && m.isViolation && m.text != m_violationText) {
        m_violationText = m.text;
        // Plain text in the reply's line height: 1.7 × 16 px.
        m_violation->setWriter([text = m.text](MarkdownTextBlock &, QTextCursor &cursor) {
            QTextCharFormat chars = MarkdownStyle::textFormat(kViolationPx);
            chars.setForeground(kViolationColor);
            chars.setFontWeight(QFont::Bold);
            cursor.setBlockFormat(lineHeightFormat(MarkdownStyle::lineHeight, kViolationPx));
            cursor.insertText(text, chars);
        });
    }
    const bool showBody = !waiting && !m.isViolation;
    // The body is created lazily and inserted just before the references, so the column's order
    // holds whenever it appears.
    if (showBody && !m_body) {
        ChatReplyBody::Options options;
        options.buttonRedirectUrl = state.buttonRedirectUrl;
        options.onLinkTap = [this](const QString &url) {
            if (m_callbacks.onLinkTap)
                m_callbacks.onLinkTap(url);
        };
        options.onTagTap = [this](const QString &tag) {
            if (m_callbacks.onTagTap)
                m_callbacks.onTagTap(tag);
        };
        m_body = new ChatReplyBody(m_message, std::move(options), m_bubble);
        m_bubbleColumn->insertWidget(m_bubbleColumn->indexOf(m_references), m_body);
    } else if (m_body) {
        m_body->setButtonRedirectUrl(state.buttonRedirectUrl);
        if (showBody)
            m_body->sync();
    }
    if (m_body)
        m_body->setVisible(showBody);

    // Rebuilt when they are replaced: a later event may fill a name or an address.
    m_references->setReferences(m.references);
    m_references->setVisible(!waiting && !m.references.empty());
    m_stop->setVisible(m.stopByUser);
    m_error->setVisible(m.isError);
    m_error->setText(m.errorText);

    // The actions appear only for a stored message (msgId > 0) that finished generating and is not
    // a violation; regenerate is further limited to the newest reply.
    const bool actions = m.msgId > 0 && m.isFinishGenerateMsg && !m.isViolation;
    m_actions->setVisible(actions);
    m_regenerate->setVisible(state.isNewest);
    // The feedback link under the bubble follows the error flag, like the outline.
    m_feedback->setVisible(m.isError);
    // The bubble's own drawing changes only with the outline; a token must not repaint
    // every line of the reply.
    if (std::exchange(m_outlined, m.isError) != m.isError)
        m_bubble->update();
}

QList<InkWell *> ChatAiMsgView::referenceRows() const { return m_references->rows(); }

// Reads the message directly, so a repaint reflects the current error flag even before render
// runs.
bool ChatAiMsgView::hasErrorOutline() const { return m_message->isError; }

bool ChatAiMsgView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bubble && event->type() == QEvent::Paint) {
        QPainter p(m_bubble);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the 1 px outline's stroke inside the widget's rect so it is
        // not clipped at the edges.
        path.addRoundedRect(QRectF(m_bubble->rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBubbleRadius, kBubbleRadius);
        p.fillPath(path, kBubbleFill);
        if (hasErrorOutline()) {
            p.setPen(QPen(kErrorColor, 1));
            p.drawPath(path);
        }
        // Returning true replaces the bubble's own paint event; its child widgets still paint
        // themselves on top.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
