#include "home/view/home_overflow_menu.h"

#include "ui/shell/ex_theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kEntryHeight = 48;
constexpr int kMenuWidth = 160;
constexpr int kAboveAnchor = 200;
constexpr int kVerticalPadding = 8;
} // namespace

HomeOverflowMenu *HomeOverflowMenu::open(QWidget *anchor, std::vector<Entry> entries)
{
    return new HomeOverflowMenu(anchor->window(), anchor, std::move(entries));
}

HomeOverflowMenu::HomeOverflowMenu(QWidget *window, QWidget *anchor, std::vector<Entry> entries)
    : QWidget(window), m_entries(std::move(entries)), m_panel(new QWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);

    m_panel->setObjectName(QStringLiteral("overflowPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(
        QStringLiteral("#overflowPanel { background: %1; border-radius: 8px; border: 1px solid rgba(158,158,158,51); }"
                       "QPushButton { background: transparent; color: white; border: none; text-align: left;"
                       " padding: 0 16px; font-size: 14px; border-radius: 0; }"
                       "QPushButton:hover { background: rgba(255,255,255,20); }")
            .arg(ExTheme::pcHomeLeftMenuColor().name()));
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 140));
    m_panel->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(1, kVerticalPadding, 1, kVerticalPadding);
    column->setSpacing(0);
    for (const Entry &entry : m_entries) {
        auto *item = new QPushButton(entry.text, m_panel);
        item->setFixedHeight(kEntryHeight);
        item->setCursor(Qt::PointingHandCursor);
        connect(item, &QPushButton::clicked, this, [this, text = entry.text] { choose(text); });
        column->addWidget(item);
    }
    m_panel->setFixedSize(kMenuWidth, int(m_entries.size()) * kEntryHeight + 2 * kVerticalPadding);
    _place(anchor);
    show();
    raise();
    setFocus();
}

void HomeOverflowMenu::_place(QWidget *anchor)
{
    const QPoint anchorTopRight = anchor->mapTo(parentWidget(), anchor->rect().topRight());
    QPoint topLeft(anchorTopRight.x() + 1, anchorTopRight.y() - kAboveAnchor);
    // Keep it inside the window, as a popup stays on screen.
    topLeft.setX(qBound(0, topLeft.x(), qMax(0, width() - m_panel->width())));
    topLeft.setY(qBound(0, topLeft.y(), qMax(0, height() - m_panel->height())));
    m_panel->move(topLeft);
}

bool HomeOverflowMenu::choose(const QString &text)
{
    for (const Entry &entry : m_entries) {
        if (entry.text != text)
            continue;
        auto action = entry.action;
        close(); // hidden now, deleted later
        if (action)
            action();
        return true;
    }
    return false;
}

void HomeOverflowMenu::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void HomeOverflowMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool HomeOverflowMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        close(); // as a popup menu closes when its window changes
    return QWidget::eventFilter(watched, event);
}
