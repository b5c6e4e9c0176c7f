/*
 * Shows a title above a field for one reply-setting enum; tapping the field opens a popup menu of
 * every value. The field reads the current value through m_curValue each time it paints. It
 * repaints when curValueChanged fires or the open flag changes, and it draws a white outline while
 * the flag is set. A menu entry closes the popup before passing its value to m_onSelected. The
 * popup keeps the open flag in step with whether it is showing.
 */
#include "assistant/view/ai_reply_drop_view.h"

#include "ui/material_icons.h"
#include "ui/pixel_font.h"
#include "ui/shell/window_popup.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/menu_text_line.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kFieldHeight = 48;
constexpr int kMenuOffset = 52;
const QColor kGrey(0xC4, 0xC4, 0xC4);
const QColor kFill(0x29, 0x29, 0x29);
const QColor kHover(0x07, 0x39, 0x63);

// The field: the current value and a drop-down arrow on a rounded ground.
class DropField : public InkWell
{
public:
    // m_open is held by reference, so the flag must outlive the field.
    DropField(std::function<QString()> text, const Rx<bool> &open, std::function<void()> onTap, QWidget *parent)
        : InkWell(std::move(onTap), parent), m_text(std::move(text)), m_open(open)
    {
        setFixedHeight(kFieldHeight);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half-pixel inset keeps the thin outline on pixel centres inside the widget, so it is
        // not clipped.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        p.fillPath(box, kFill);
        if (m_open()) {
            p.setPen(QPen(Qt::white, 0.5));
            p.drawPath(box);
        }
        const QFont f = pixelFont(font(), 14);
        p.setFont(f);
        p.setPen(kGrey);
        // 40 px on the right is kept clear for the arrow drawn at width - 36.
        const QRect text = rect().adjusted(16, 0, -40, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, elidedLine(m_text(), QFontMetrics(f), text.width()));
        MaterialIcons::draw(p, QRectF(width() - 36, (height() - 20) / 2.0, 20, 20), MaterialIcons::arrowDropDown, Qt::white);
    }

private:
    std::function<QString()> m_text;
    const Rx<bool> &m_open;
};

// The menu's panel: rounded, with a border, its entries clipped to the corners.
class MenuPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The 1 px inset keeps the 2 px border inside the widget.
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        p.fillPath(box, QColor(0x1B, 0x1A, 0x1E));
        p.setPen(QPen(kFill, 2));
        p.drawPath(box);
    }
};
} // namespace

AiReplyDropView::AiReplyDropView(const QString &title, std::vector<Value> allValue, std::function<Value()> curValue,
                                 const RxNotifier *curValueChanged, Rx<bool> &openObs,
                                 std::function<void(Value)> onSelected, QWidget *parent)
    : QWidget(parent), m_allValue(std::move(allValue)), m_curValue(std::move(curValue)), m_openObs(openObs),
      m_onSelected(std::move(onSelected))
{
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setStyleSheet(QStringLiteral("color: #c4c4c4; font-size: 14px; background: transparent;"));
    m_field = new DropField([this] {
        const Value v = m_curValue();
        // With no current value, the field shows empty text.
        return v ? v->getStr() : QString();
    }, m_openObs, [this] { _openMenu(); }, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(titleLabel);
    column->addWidget(m_field);
    column->addStretch(1);

    // qOverload picks QWidget::update() with no arguments, so a new selection repaints the field.
    connect(curValueChanged, &RxNotifier::changed, m_field, qOverload<>(&QWidget::update));
    // The listener is tied to m_field's lifetime.
    m_openObs.listen(m_field, [this] { m_field->update(); });
}

void AiReplyDropView::_openMenu()
{
    // m_popup is a QPointer and goes null once the popup is deleted, so only one menu can be open
    // at a time.
    if (m_popup)
        return;
    auto *panel = new MenuPanel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 6, 2, 6);
    column->setSpacing(0);
    // There is one entry per value in m_allValue, in that order, and each entry captures its own
    // value pointer.
    for (Value value : m_allValue) {
        column->addWidget(new MenuTextLine(value->getStr(), {kHover, Qt::white, 14}, [this, value] {
            // The menu closes before the selection is handled.
            if (m_popup)
                m_popup->close();
            if (m_onSelected)
                m_onSelected(value);
        }, panel));
    }
    // The menu is at least as wide as the field.
    panel->setMinimumWidth(m_field->width());
    panel->adjustSize();
    // The menu opens 52 px below the field's top-left. The field is 48 px tall, so the menu starts
    // 4 px under it.
    const QPoint at = m_field->mapTo(window(), QPoint(0, kMenuOffset));
    m_popup = WindowPopup::open(m_field, panel, at);
    // However the menu goes (a choice, a press outside, Esc, this drop-down deleted), the flag follows.
    m_popup->track(m_openObs);
}

QList<InkWell *> AiReplyDropView::menuEntries() const
{
    // With no popup open, this returns an empty list.
    return m_popup ? m_popup->findChildren<InkWell *>() : QList<InkWell *>();
}
