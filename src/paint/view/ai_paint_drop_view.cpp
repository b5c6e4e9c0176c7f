/*
 * Draws and drives the drop-down used for each advanced option. AiPaintDropFace paints a pill with
 * the chosen text and a close or arrow icon. It opens through its InkWell callback, unless the
 * release lands on the close icon, which calls the clear callback instead. AiPaintDropView puts a
 * title beside the face and repaints the face text whenever the choice's notifier fires. It
 * outlines the face while the shared open flag is set, and on a click it builds a popup panel with
 * one line per value, placed just under the face.
 */
#include "paint/view/ai_paint_drop_view.h"

#include "ui/material_icons.h"
#include "ui/shell/window_popup.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/menu_text_line.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QColor kFaceColor(0x2A, 0x2A, 0x2E);
const QColor kMenuColor(0x30, 0x30, 0x34);
constexpr int kTitleWidth = 100;
constexpr int kIconSide = 20;
} // namespace

AiPaintDropFace::AiPaintDropFace(std::function<void()> onOpen, std::function<void()> onClear, QWidget *parent)
    : InkWell(std::move(onOpen), parent), m_onClear(std::move(onClear))
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
}

void AiPaintDropFace::setText(const QString &text, bool chosen)
{
    m_text = text;
    setLabel(text);
    m_chosen = chosen;
    update();
}

void AiPaintDropFace::setOpen(bool open)
{
    m_open = open;
    update();
}

QRect AiPaintDropFace::iconRect() const
{
    // The icon sits 16 from the right edge and is centred vertically: on a face 300 by 48 it is at
    // (264, 14).
    return QRect(width() - 16 - kIconSide, (height() - kIconSide) / 2, kIconSide, kIconSide);
}

void AiPaintDropFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is inset by half a pixel so the one-pixel outline is not cut by the edge. A radius
    // of half the height rounds the ends fully.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_open ? QPen(Qt::white, 1) : Qt::NoPen);
    p.setBrush(kFaceColor);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // The text leaves 20 on the left and room for the icon on the right. A face 300 wide gives
    // text 232 wide, elided beyond that.
    const QRect textRect = rect().adjusted(20, 0, -(20 + kIconSide + 8), 0);
    p.setPen(m_chosen ? QColor(Qt::white) : QColor(0xAA, 0xAA, 0xAA));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               elidedLine(m_text, QFontMetrics(font()), textRect.width()));
    MaterialIcons::draw(p, iconRect(), showsClear() ? MaterialIcons::close : MaterialIcons::arrowDropDown, Qt::white);
}

void AiPaintDropFace::enterEvent(QEnterEvent *event)
{
    InkWell::enterEvent(event);
    // showsClear depends on hover, so the face repaints to swap the icon. The signal also feeds
    // AiPaintDropView::isHover.
    emit hoverChanged(true);
    update();
}

void AiPaintDropFace::leaveEvent(QEvent *event)
{
    InkWell::leaveEvent(event);
    emit hoverChanged(false);
    update();
}

void AiPaintDropFace::mouseReleaseEvent(QMouseEvent *event)
{
    // The close icon clears the choice and does not open the menu.
    if (event->button() == Qt::LeftButton && showsClear() && iconRect().contains(event->position().toPoint())) {
        event->accept();
        m_onClear();
        return;
    }
    // Any other release goes to InkWell, which runs the open callback.
    InkWell::mouseReleaseEvent(event);
}

AiPaintDropView::AiPaintDropView(const QString &title, std::vector<Value> allValue, std::function<Value()> curValue,
                                 const RxNotifier *curChanged, Rx<bool> &openObs,
                                 std::function<void(Value)> onSelected, std::function<void()> onClear,
                                 QWidget *parent)
    : QWidget(parent), m_allValue(std::move(allValue)), m_curValue(std::move(curValue)), m_openObs(openObs),
      m_onSelected(std::move(onSelected)), m_face(new AiPaintDropFace([this] { _open(); }, std::move(onClear), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(kTitleWidth);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xAA, 0xAA, 0xAA));
    label->setPalette(palette);
    row->addWidget(label);
    row->addWidget(m_face, 1);
    connect(m_face, &AiPaintDropFace::hoverChanged, this, [this](bool hovered) { isHover.set(hovered); });
    // The face text follows the choice whenever its notifier fires, including changes made outside
    // this view.
    connect(curChanged, &RxNotifier::changed, this, [this] { _sync(); });
    m_openObs.listen(this, [this] { m_face->setOpen(m_openObs()); });
    // Sets the starting text and outline before any change arrives.
    _sync();
    m_face->setOpen(m_openObs());
}

// Returns null once the popup is gone, since a QPointer clears itself when its object is
// destroyed.
QWidget *AiPaintDropView::menu() const { return m_popup ? m_popup->panel() : nullptr; }

void AiPaintDropView::_sync()
{
    const Value cur = m_curValue();
    // With nothing chosen, the face reads 请选择 in grey; a chosen value is drawn in white.
    m_face->setText(cur ? cur->getStr() : QStringLiteral("请选择"), cur != nullptr);
}

void AiPaintDropView::_open()
{
    // A click while the menu is open does nothing, so each view has at most one menu.
    if (m_popup)
        return;
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("AiPaintDropMenu"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kMenuColor);
    panel->setPalette(palette);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (Value value : m_allValue) {
        // Each line reports its value and then closes the popup if it still exists.
        column->addWidget(new MenuTextLine(value->getStr(), {QColor(255, 255, 255, 20), QColor(0xFF4D8BFF)}, [this, value] {
            m_onSelected(value);
            if (m_popup)
                m_popup->close();
        }, panel));
    }
    // The panel matches the face's width, and adjustSize then sets its height from the lines.
    panel->setFixedWidth(m_face->width());
    panel->adjustSize();
    QWidget *window = this->window();
    // The popup opens at the face's bottom-left corner, given in window coordinates.
    m_popup = WindowPopup::open(m_face, panel, m_face->mapTo(window, QPoint(0, m_face->height())));
    m_popup->track(m_openObs);
}
