/*
 * Renders the thinking part of a message as a clickable header (label and arrow glyph), a body
 * with a bar painted at its left, and a progress indicator. rebuild derives every visible part
 * from the message text through KavriUtils' think-tag helpers; it reads the expanded flag stored
 * in the message and writes the start and end times there. _toggle flips that flag and rebuilds.
 * The getters report only what the last rebuild left visible.
 */
#include "chat/view/ai_think_view.h"

#include "base/clock.h"
#include "model/chat/chat_msg_model.h"
#include "config/kavri_utils.h"
#include "ui/markdown/circular_progress_indicator.h"
#include "ui/material_icons.h"
#include "ui/widgets/ink_well.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {
const QColor kLabelColor = QColor::fromRgba(0xFFB3B3B3);
const QColor kBodyColor = QColor::fromRgba(0xFFB2B2B2);
const QColor kBarColor = QColor::fromRgba(0xFF5A5A5A);
constexpr qreal kBarLeft = 5;
constexpr qreal kBarWidth = 1.5;
constexpr int kBarGap = 10;

QString colourSheet(const QColor &c)
{
    return QStringLiteral("color: %1; background: transparent;").arg(c.name(QColor::HexRgb));
}

// The thinking text with a thin bar at its left, as tall as the text.
class ThinkBody final : public QWidget
{
public:
    ThinkBody()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(this);
        // Left margin = ceil(5 + 1.5) + 10 = 17 px, so the text starts 10 px to the right of the
        // bar's right edge.
        layout->setContentsMargins(qCeil(kBarLeft + kBarWidth) + kBarGap, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The bar spans the widget's full height, which the layout takes from the wrapped text.
        p.fillRect(QRectF(kBarLeft, 0, kBarWidth, height()), kBarColor);
    }
};
} // namespace

AiThinkView::AiThinkView(std::shared_ptr<ChatMsgModel> message, QWidget *parent)
    : QWidget(parent), m_message(std::move(message)), m_header(new InkWell([this] { _toggle(); })),
      m_label(new QLabel), m_arrow(new QLabel), m_body(new ThinkBody), m_bodyText(new QLabel),
      m_progress(new CircularProgressIndicator(25, 2, kLabelColor))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_header->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QFont labelFont = m_label->font();
    labelFont.setPixelSize(16);
    m_label->setFont(labelFont);
    m_label->setStyleSheet(colourSheet(kLabelColor));
    m_arrow->setFont(MaterialIcons::font(20));
    m_arrow->setStyleSheet(colourSheet(kLabelColor));
    row->addWidget(m_label);
    row->addWidget(m_arrow);
    row->addStretch(1);
    column->addWidget(m_header);

    QFont bodyFont = m_bodyText->font();
    bodyFont.setPixelSize(15);
    m_bodyText->setFont(bodyFont);
    m_bodyText->setStyleSheet(colourSheet(kBodyColor));
    m_bodyText->setTextFormat(Qt::PlainText);
    m_bodyText->setWordWrap(true);
    m_bodyText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body->layout()->addWidget(m_bodyText);
    column->addWidget(m_body);
    column->addWidget(m_progress, 0, Qt::AlignLeft);
    rebuild();
}

void AiThinkView::setMessage(std::shared_ptr<ChatMsgModel> message)
{
    m_message = std::move(message);
    rebuild();
}

void AiThinkView::rebuild()
{
    // A null message counts as empty text, so the view hides when no tags are found.
    const QString text = m_message ? m_message->text : QString();
    m_empty = !KavriUtils::containsThinkTags(text);
    m_header->setVisible(!m_empty);
    if (m_empty) {
        m_body->hide();
        m_progress->hide();
        return;
    }
    ChatMsgModel &msg = *m_message;
    m_expanded = msg.thinkExpanded;
    const bool thinking = KavriUtils::onlyContainsThink(text);
    const bool both = KavriUtils::containsBothThinkTags(text);

    QString label;
    QString body;
    if (thinking) {
        // A negative value means unset, so the start is stamped on the first rebuild that sees the
        // thinking-only state and never moved afterwards; the end time below is stamped the same
        // way.
        if (msg.thinkStartMs < 0)
            msg.thinkStartMs = Clock::nowMs();
        label = QStringLiteral("思考中...");
        body = KavriUtils::substringAfterThink(text);
        if (msg.isGenerating())
            body = KavriUtils::withoutPartialCloseThink(body);
    } else if (both) {
        if (msg.thinkEndMs < 0)
            msg.thinkEndMs = Clock::nowMs();
        // Both times must be stamped, so a reply that was already finished when first shown gets
        // the label without a duration. Example: start 1000 and end 13500 give 12500 / 1000 = 12
        // seconds, with integer division dropping the rest.
        label = msg.thinkStartMs >= 1 && msg.thinkEndMs >= 1
                    ? QStringLiteral("已深度思考(用时%1秒)").arg((msg.thinkEndMs - msg.thinkStartMs) / 1000)
                    : QStringLiteral("已深度思考");
        body = KavriUtils::substringBetweenThinkTags(text);
    }
    // When neither branch ran the label and body stay empty, though the header row is still shown.
    body = KavriUtils::removeTrailingNewline(KavriUtils::removeLeadingDoubleNewline(body));

    m_label->setText(label);
    // The arrow points down while expanded and up while collapsed.
    m_arrow->setText(MaterialIcons::glyph(m_expanded ? MaterialIcons::keyboardArrowDown : MaterialIcons::keyboardArrowUp));
    // Named by what a press does; the arrow glyph is no word to read out.
    const QString action = m_expanded ? QStringLiteral("收起思考过程") : QStringLiteral("展开思考过程");
    m_header->setAccessibleName(action);
    m_header->setAccessibleDescription(label);
    m_arrow->setAccessibleName(action);
    const bool showBody = m_expanded && !body.trimmed().isEmpty();
    // setText is skipped when the text is unchanged, since rebuild runs for every token.
    if (m_bodyText->text() != body)
        m_bodyText->setText(body);
    m_body->setVisible(showBody);
    // The spinner shows only while expanded, before the closing tag has arrived and while the
    // message is still generating.
    m_progress->setVisible(m_expanded && !both && msg.isGenerating());
}

void AiThinkView::_toggle()
{
    if (!m_message)
        return;
    m_message->thinkExpanded = !m_message->thinkExpanded;
    rebuild();
}

QString AiThinkView::label() const { return m_empty ? QString() : m_label->text(); }

// isHidden reflects the explicit hide from rebuild even when the view itself is not on screen,
// where isVisible would report false.
QString AiThinkView::bodyText() const { return m_body->isHidden() ? QString() : m_bodyText->text(); }

bool AiThinkView::isProgressShown() const { return !m_progress->isHidden(); }
