/*
 * Provides a help icon that places its own tooltip above or below itself, and a section title that
 * can carry such an icon. The icon answers the ToolTip event by calling showHelp. When a title has
 * help text, it filters its label's ToolTip events and forwards them to the icon, so hovering over
 * either one shows the same text on the icon's chosen side.
 */
#include "paint/view/paint_section_title.h"

#include "ui/material_icons.h"
#include "ui/shell/ex_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QToolTip>

namespace {
constexpr int kIconSide = 16;
constexpr int kTitleSize = 14;
} // namespace

PaintHelpIcon::PaintHelpIcon(const QString &help, Side side, QWidget *parent)
    : QLabel(parent), m_help(help), m_side(side)
{
    // The icon is rendered at the widget's device pixel ratio, so it stays sharp on high-density
    // screens.
    setPixmap(MaterialIcons::pixmap(MaterialIcons::helpOutline, kIconSide, ExTheme::secondTextColor(),
                                    devicePixelRatioF()));
    setFixedSize(kIconSide, kIconSide);
}

void PaintHelpIcon::showHelp()
{
    // The tip is placed by hand: above means its bottom edge sits on the icon's top.
    const QFontMetrics metrics(QToolTip::font());
    // The bounding box of the help text in the tooltip font, inside a 2000 px square, gives the
    // height the tip needs.
    const QRect text = metrics.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, m_help);
    const QPoint at = m_side == Side::below ? mapToGlobal(QPoint(0, height() + 4))
                                            : mapToGlobal(QPoint(0, -text.height() - 16));
    QToolTip::showText(at, m_help, this);
}

bool PaintHelpIcon::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        showHelp();
        // The event is consumed, so the label's default tooltip handling does not run as well.
        return true;
    }
    return QLabel::event(event);
}

PaintSectionTitle::PaintSectionTitle(const QString &title, const QString &help, PaintHelpIcon::Side side,
                                     QWidget *parent)
    : QWidget(parent), m_label(new QLabel(title, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_label->setTextFormat(Qt::PlainText);
    QFont font = m_label->font();
    font.setPixelSize(kTitleSize);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, ExTheme::secondTextColor());
    m_label->setPalette(palette);
    row->addWidget(m_label);
    if (!help.isEmpty()) {
        m_help = new PaintHelpIcon(help, side, this);
        row->addWidget(m_help);
        // The filter is installed only when there is help text; eventFilter also checks m_help,
        // which stays null without help text.
        m_label->installEventFilter(this);
    }
    row->addStretch();
}

bool PaintSectionTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::ToolTip && m_help) {
        m_help->showHelp();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
