/*
 * A popup menu of labelled actions. open builds it, hands it to a WindowPopup placed beside the
 * anchor, and returns it. Each row calls choose with its label, which closes the popup before
 * running the matching action.
 */
#include "home/view/home_overflow_menu.h"

#include "ui/shell/ex_theme.h"
#include "ui/shell/window_popup.h"
#include "ui/widgets/key_list.h"
#include "ui/widgets/menu_text_line.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

namespace {
constexpr int kEntryHeight = 48;
constexpr int kMenuWidth = 160;
constexpr int kAboveAnchor = 200;
constexpr int kVerticalPadding = 8;
} // namespace

HomeOverflowMenu *HomeOverflowMenu::open(QWidget *anchor, std::vector<Entry> entries)
{
    auto *menu = new HomeOverflowMenu(std::move(entries));
    const QPoint anchorTopRight = anchor->mapTo(anchor->window(), anchor->rect().topRight());
    // The anchor's top-right corner is mapped into its window's coordinates, then moved one pixel
    // right and kAboveAnchor pixels up.
    WindowPopup::open(anchor, menu, QPoint(anchorTopRight.x() + 1, anchorTopRight.y() - kAboveAnchor));
    return menu;
}

HomeOverflowMenu::HomeOverflowMenu(std::vector<Entry> entries) : m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("overflowPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#overflowPanel { background: %1; border-radius: 8px; border: 1px solid rgba(158,158,158,51); }")
            .arg(ExTheme::pcHomeLeftMenuColor().name()));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 140));
    setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, kVerticalPadding, 1, kVerticalPadding);
    column->setSpacing(0);
    for (const Entry &entry : m_entries) {
        auto *item = new MenuTextLine(entry.text, {QColor(255, 255, 255, 20), Qt::white, 14},
                                      [this, text = entry.text] { choose(text); }, this);
        item->setFixedHeight(kEntryHeight);
        column->addWidget(item);
    }
    KeyList::attach(this, QAccessible::MenuItem);
    // Height follows the entry count: five entries give 5 × 48 + 2 × 8 = 256 px, in a 160 px wide
    // panel.
    setFixedSize(kMenuWidth, int(m_entries.size()) * kEntryHeight + 2 * kVerticalPadding);
}

bool HomeOverflowMenu::choose(const QString &text)
{
    // Labels are matched exactly; with duplicate labels the first entry wins.
    for (const Entry &entry : m_entries) {
        if (entry.text != text)
            continue;
        // The action is copied out before the popup closes, so running it does not rely on this
        // menu's entries, which go away with the popup.
        auto action = entry.action;
        if (WindowPopup *popup = WindowPopup::of(this))
            popup->close(); // hidden now, deleted later
        if (action)
            action();
        return true;
    }
    return false;
}
