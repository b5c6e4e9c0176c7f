/*
 * Draws one assistant card and reports hovers and taps to callbacks supplied by its owner. The
 * view is larger than the card by kCardMargins. A HoverProgress value runs from 0 to 1, and on
 * each step it re-runs _layout and repaints, so the card rises by kRise and its ground blends
 * toward the hover colour. Cards of the user's own list (not the square) that have an id of 0 or
 * more also get a delete icon and a bubble. The bubble's visibility follows the controller's
 * shared mOwnSquareHoverItemId3, which the event filter sets while the pointer is on the icon. A
 * negative id, as on the create tile, draws a blue disc with a plus where the avatar would be.
 */
#include "assistant/view/ai_assistant_big_item_view.h"

#include "assistant/select_ai_assistant_controller.h"
#include "base/registry.h"
#include "ui/material_icons.h"
#include "ui/shell/dialog_frame.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/widgets/card_grid.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/raised_card.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kRise = 6;
constexpr int kShadowRoom = 6;
// At rest the card's top sits kShadowRoom + kRise = 12 px down, which matches the top margin. At
// full hover it sits 6 px down. So the card always fills its grid cell at rest and rises into the
// top margin on hover.
static_assert(AiAssistantBigItemView::kCardMargins
              == QMargins(kShadowRoom, kShadowRoom + kRise, kShadowRoom, kShadowRoom));
// The assistants' grids keep the default outset, which makes room for exactly this.
static_assert(CardGrid::Shape{}.cellOutset == AiAssistantBigItemView::kCardMargins);
constexpr qreal kRadius = 20;
constexpr int kAvatar = 45;
constexpr int kAvatarLeft = 44;
constexpr int kTextGap = 30;
constexpr int kTextRight = 13;
constexpr int kNameBriefGap = 10;
constexpr int kDeleteSize = 18;
constexpr int kBubbleWidth = 73;
constexpr int kBubbleHeight = 32;
constexpr int kTipWidth = 30;
constexpr int kTipHeight = 10;
const QColor kGround(0x29, 0x29, 0x29);
const QColor kHoverGround(0x07, 0x39, 0x63);
const QColor kCreateDisc(0x02, 0x57, 0xF6);
const QColor kBrief(0xBA, 0xBA, 0xBA);
const QColor kBubble(0x0B, 0x4D, 0x84);


// The "删除" bubble: a rounded box over a small triangle pointing down at the icon.
class DeleteBubble : public QWidget
{
public:
    explicit DeleteBubble(QWidget *parent) : QWidget(parent)
    {
        // The height includes the tip, so the triangle's point is the widget's bottom edge, and
        // _layout can rest that edge on the icon's top.
        setFixedSize(kBubbleWidth, kBubbleHeight + kTipHeight);
        // The bubble sits over the card, so it must let the pointer and clicks pass through to the
        // widgets beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(0, 0, kBubbleWidth, kBubbleHeight), kRadius, kRadius);
        QPainterPath tip;
        const qreal mid = kBubbleWidth / 2.0;
        tip.moveTo(mid - kTipWidth / 2.0, kBubbleHeight);
        tip.lineTo(mid + kTipWidth / 2.0, kBubbleHeight);
        tip.lineTo(mid, kBubbleHeight + kTipHeight);
        tip.closeSubpath();
        // The box and the triangle are united into one path, so they fill as a single shape with
        // no seam where they meet.
        p.fillPath(box.united(tip), kBubble);
        QFont f = font();
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text is centred in the box only, not in the box plus tip.
        p.drawText(QRectF(0, 0, kBubbleWidth, kBubbleHeight), Qt::AlignCenter, QStringLiteral("删除"));
    }
};
} // namespace

// m_select may be null if no controller is registered, and every use of it below checks first. The
// HoverProgress callback lays out and repaints on each animation step.
AiAssistantBigItemView::AiAssistantBigItemView(Assistant aiAssistant, bool isHover, std::function<void(qint64)> onHover,
                                               bool isSquare, std::function<void()> onTap, QWidget *parent)
    : InkWell({}, parent), m_assistant(std::move(aiAssistant)), m_isHover(isHover), m_onHover(std::move(onHover)),
      m_isSquare(isSquare), m_onTap(std::move(onTap)), m_select(Registry::find<SelectAiAssistantController>()),
      m_content(new QWidget(this)), m_hover(new HoverProgress([this] {
          _layout();
          update();
      }, this, isHover))
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(QAccessible::ListItem);
    // The trim drops the joining space when the name is absent, e.g. no name and brief "abc" gives
    // "abc", not " abc".
    setLabel(QStringList{m_assistant->name.value_or(QString()), m_assistant->brief_intro}.join(QLatin1Char(' ')).trimmed());
    setOnTap([this] {
        if (m_onTap)
            m_onTap();
    });
    // The avatar layer ignores the mouse, so a click on the avatar still lands on the card's
    // InkWell.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // _id() is 0 when assistantId is absent, so such an assistant still gets an avatar. Only a
    // negative id, like the create tile's kCreateTileId, skips it.
    if (_id() >= 0) {
        CommonImageOptions avatar;
        avatar.width = kAvatar;
        avatar.height = kAvatar;
        avatar.isCircle = true;
        auto *image = new CommonImageView(m_assistant->avatar.value_or(QString()), avatar, m_content);
        image->setGeometry(0, 0, kAvatar, kAvatar);
    }
    // The delete icon exists only on own cards of real assistants. The square and the create tile
    // never get one.
    if (!m_isSquare && _id() >= 0) {
        m_delete = new InkWellIcon(MaterialIcons::deleteOutline, [this] { _confirmDelete(); }, kDeleteSize, true, 3,
                                   QColor(0xFF0E5896), Qt::white, this);
        // The filter watches the icon's Enter and Leave to set and clear the controller's shared
        // mark.
        m_delete->installEventFilter(this);
        m_bubble = new DeleteBubble(this);
        if (m_select) {
            // Every own card listens to the same mark, and each one shows its bubble only when the
            // mark equals its own id.
            m_select->mOwnSquareHoverItemId3.listen(this, [this] {
                m_bubble->setVisible(bubbleShown());
            });
        }
    }
    _layout();
}

// The icon exists only on own cards, and it is offered only while the card is hovered.
bool AiAssistantBigItemView::_offersDelete() const { return m_delete && m_isHover; }

bool AiAssistantBigItemView::bubbleShown() const
{
    return _offersDelete() && m_select && m_select->mOwnSquareHoverItemId3() == _id();
}

qreal AiAssistantBigItemView::hoverProgress() const { return m_hover->value(); }

// Setting the same state again returns early, so a running animation is not restarted.
void AiAssistantBigItemView::setHover(bool isHover)
{
    if (m_isHover == isHover)
        return;
    m_isHover = isHover;
    m_hover->animateTo(isHover);
    // Laying out now shows or hides the icon at once. The card's rise then follows the animation's
    // callbacks.
    _layout();
}

void AiAssistantBigItemView::_layout()
{
    // Rounded to whole pixels for the child widgets: hover 0 gives 12, 0.5 gives 9, 1 gives 6.
    const int top = kShadowRoom + int(qRound(kRise * (1 - m_hover->value())));
    // The rise comes off the height, so the card keeps the same size at every hover step and only
    // moves.
    const QRect card(kShadowRoom, top, width() - 2 * kShadowRoom, height() - 2 * kShadowRoom - kRise);
    // The avatar sits 44 px in from the card's left and is centred vertically.
    m_content->setGeometry(card.left() + kAvatarLeft, card.top() + (card.height() - kAvatar) / 2, kAvatar, kAvatar);
    if (m_delete) {
        m_delete->setVisible(_offersDelete());
        m_delete->adjustSize();
        // Far enough in that the bubble above it stays on the card.
        const QPoint at(card.right() - kBubbleWidth / 2 - 4 - m_delete->width() / 2, card.bottom() - 10 - m_delete->height());
        m_delete->move(at);
        // The bubble is centred over the icon, with its tip touching the icon's top.
        m_bubble->move(at.x() + m_delete->width() / 2 - kBubbleWidth / 2, at.y() - m_bubble->height());
        m_bubble->setVisible(bubbleShown());
        // Raising keeps the bubble painted above the avatar layer and the icon.
        m_bubble->raise();
    }
}

void AiAssistantBigItemView::resizeEvent(QResizeEvent *) { _layout(); }

void AiAssistantBigItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Unlike _layout, this keeps the fraction, so the ground and text move smoothly while the
    // child widgets step by whole pixels.
    const qreal top = kShadowRoom + kRise * (1 - m_hover->value());
    const QRectF card(kShadowRoom, top, width() - 2 * kShadowRoom, height() - 2 * kShadowRoom - kRise);
    paintRaisedCard(p, card, kRadius, m_hover->value(), kGround, kHoverGround);

    const QRectF disc(card.left() + kAvatarLeft, card.center().y() - kAvatar / 2.0, kAvatar, kAvatar);
    // Only negative ids, such as the create tile, draw this disc instead of an avatar.
    if (_id() < 0) {
        p.setBrush(kCreateDisc);
        p.setPen(Qt::NoPen);
        p.drawEllipse(disc);
        MaterialIcons::draw(p, QRectF(disc.center().x() - 10, disc.center().y() - 10, 20, 20), MaterialIcons::add,
                            Qt::white);
    }

    // The text column runs from 30 px right of the disc to 13 px before the card's right edge.
    const int textLeft = int(disc.right()) + kTextGap;
    const int textWidth = int(card.right()) - kTextRight - textLeft;
    QFont nameFont = font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    QFont briefFont = font();
    briefFont.setPixelSize(14);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics briefMetrics(briefFont);
    // The brief is cut to at most 2 lines, each elided to the text width.
    const QStringList brief = elidedLines(m_assistant->brief_intro, briefFont, textWidth, 2);
    const int briefLine = briefMetrics.lineSpacing() + 3;
    // While the delete icon shows, 35 px is added to the block. Centring then lifts the name and
    // brief by about 17 px, clear of the icon.
    const int deleteRoom = _offersDelete() ? 35 : 0;
    const int blockHeight = nameMetrics.height() + kNameBriefGap + int(brief.size()) * briefLine + deleteRoom;
    // The block is centred on the card. For example, a 20 px name, a 10 px gap and two 22 px brief
    // lines give 74, so y starts 37 above the centre, or 54 with the delete room.
    int y = int(card.center().y()) - blockHeight / 2;
    p.setFont(nameFont);
    p.setPen(Qt::white);
    p.drawText(QRect(textLeft, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               elidedLine(m_assistant->name.value_or(QString()), nameMetrics, textWidth));
    y += nameMetrics.height() + kNameBriefGap;
    p.setFont(briefFont);
    p.setPen(kBrief);
    for (const QString &line : brief) {
        p.drawText(QRect(textLeft, y, textWidth, briefLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += briefLine;
    }
}

// Reports the card's id to the owner, which decides which card is marked as hovered.
void AiAssistantBigItemView::enterEvent(QEnterEvent *)
{
    if (m_onHover)
        m_onHover(_id());
}

// Each move reports the id again, so the mark is set back while the pointer stays, even if
// something else changed it.
void AiAssistantBigItemView::mouseMoveEvent(QMouseEvent *)
{
    if (m_onHover)
        m_onHover(_id());
}

// -1 tells the owner that no card is under the pointer.
void AiAssistantBigItemView::leaveEvent(QEvent *)
{
    if (m_onHover)
        m_onHover(-1);
}

void AiAssistantBigItemView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release still inside the card counts as a tap. Dragging out before release
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

bool AiAssistantBigItemView::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the icon sets the shared mark to this card's id, and leaving resets it to 0. The
    // listener set up in the constructor then updates the bubble.
    if (watched == m_delete && m_select) {
        if (event->type() == QEvent::Enter)
            m_select->setmOwnSquareHoverItemId3(_id());
        else if (event->type() == QEvent::Leave)
            m_select->setmOwnSquareHoverItemId3(0);
    }
    // Returns the base result, so the icon still gets its own events.
    return QWidget::eventFilter(watched, event);
}

void AiAssistantBigItemView::_confirmDelete()
{
    // The controller and assistant are copied out because the dialog can outlive this view, for
    // example when the lists rebuild.
    QPointer<SelectAiAssistantController> select = m_select;
    const Assistant assistant = m_assistant;
    // The holder is filled after show returns, and the callback shares it. This lets the callback
    // close its own dialog, and it does so even when the controller is gone.
    auto dialog = std::make_shared<QPointer<KavriCommonDialog>>();
    *dialog = KavriCommonDialog::show(QStringLiteral("是否确认删除"), [select, assistant, dialog] {
        if (select)
            select->deleteAiAssistant(assistant);
        closeAppDialog(dialog->data());
    });
}
