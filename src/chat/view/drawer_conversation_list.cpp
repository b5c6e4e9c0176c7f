/*
 * Lays the chat controller's date groups out as a column of rows, each a heading or a conversation
 * with its own y and height, and makes widgets only for the rows within one viewport height above
 * or below the visible part, plus the row being renamed. `rebuild` recomputes every row and the
 * content height. `_place` then keeps the widgets still wanted, makes the missing ones and drops
 * the rest. `_place` runs again on every scroll and on resizes of the content or the viewport, so
 * the widgets follow the view.
 */
#include "chat/view/drawer_conversation_list.h"

#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/drawer_conversation_item.h"
#include "chat/view/new_home_chat_drawer.h"
#include "ui/widgets/elided_lines.h"
#include "ui/widgets/key_list.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kItemWidth = 226;
constexpr int kItemHeight = 56;
constexpr int kItemGap = 10;
constexpr int kGroupGap = 10;
const QColor kGroupColor(0x9E, 0x9E, 0x9E);

QLabel *groupHeading(const QString &date, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(kGroupColor.name()));
    label->setText(elidedLine(date, label->fontMetrics(), NewHomeChatDrawer::kWidth - 60));
    label->setContentsMargins(15, 0, 0, 6);
    return label;
}
} // namespace

DrawerConversationList::DrawerConversationList(HomeChatController *chat, NewHomeChatDrawerController *drawer,
                                               QWidget *parent)
    : QScrollArea(parent), m_chat(chat), m_drawer(drawer), m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    setWidget(m_content);
    KeyList::attach(m_content);
    m_content->installEventFilter(this);
    viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _place(); });
}

int DrawerConversationList::_headingHeight() const
{
    // Measured once for all lists from a parentless probe heading that the unique_ptr deletes;
    // this holds because each heading is one elided line in the same font, whatever its date.
    static const int height = [] {
        const std::unique_ptr<QLabel> probe(groupHeading(QStringLiteral("今天"), nullptr));
        return probe->sizeHint().height();
    }();
    return height;
}

void DrawerConversationList::rebuild()
{
    // Row indexes change with a new list, so no widget keyed by an old index can be kept.
    for (const auto &[index, widget] : m_shown)
        _drop(widget);
    m_shown.clear();
    m_rows.clear();
    // Example: a group with two conversations and heading height h puts its heading at 0, the
    // conversations at h and h+66, and the next group at h+142, since a gap follows each
    // conversation, the last one included.
    int y = 0;
    const auto model = m_chat ? m_chat->chatListModel() : nullptr;
    if (model) {
        const int heading = _headingHeight();
        for (const NewAiChatListDateModel &group : model->records) {
            m_rows.push_back({y, heading, group.date, nullptr});
            y += heading;
            for (const auto &item : group.list) {
                if (!item)
                    continue;
                m_rows.push_back({y, kItemHeight, QString(), item});
                y += kItemHeight + kItemGap;
            }
            y += kGroupGap;
        }
    }
    // Read before the new minimum height, which could clamp the scroll value when the list gets
    // shorter.
    const int scrolled = verticalScrollBar()->value();
    m_content->setMinimumHeight(y);
    // The scroll area sizes the content at once (it does on this call), so the kept position
    // and the widgets in view are those of the new rows.
    setWidgetResizable(true);
    verticalScrollBar()->setValue(scrolled);
    _place();
}

void DrawerConversationList::_place()
{
    const int top = verticalScrollBar()->value();
    const int margin = viewport()->height();
    // Example: a 600 px viewport scrolled to 1000 wants the rows that overlap 400 to 2200.
    const int from = top - margin;
    const int to = top + viewport()->height() + margin;
    const qint64 editing = m_drawer ? m_drawer->editNameId() : 0;
    // The first row that ends below `from`.
    auto first = std::partition_point(m_rows.begin(), m_rows.end(),
                                      [from](const Row &r) { return r.y + r.height <= from; });
    std::map<size_t, QWidget *> wanted;
    for (auto it = first; it != m_rows.end() && it->y < to; ++it)
        wanted.emplace(size_t(it - m_rows.begin()), nullptr);
    // The title being edited keeps its field, wherever the list is scrolled.
    if (editing != 0) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].item && m_rows[i].item->id == editing)
                wanted.emplace(i, nullptr);
        }
    }
    // Each kept widget moves into its slot in `wanted`, and every shown row no longer wanted is
    // dropped.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (wanted.count(it->first)) {
            wanted[it->first] = it->second;
            ++it;
        } else {
            _drop(it->second);
            it = m_shown.erase(it);
        }
    }
    const int width = m_content->width();
    // Map order is row order, so widgets are made top to bottom and `m_shown` stays sorted.
    for (auto &[index, widget] : wanted) {
        const Row &row = m_rows[index];
        if (!widget) {
            widget = _make(row);
            m_shown.emplace(index, widget);
        }
        // Conversations sit centred at the fixed item width, while headings span the whole content
        // width.
        if (row.item)
            widget->move((width - kItemWidth) / 2, row.y);
        else
            widget->setGeometry(0, row.y, width, row.height);
        widget->show();
    }
}

QWidget *DrawerConversationList::_make(const Row &row)
{
    if (row.item)
        return new DrawerConversationItem(row.item, m_chat, m_drawer, m_content);
    return groupHeading(row.heading, m_content);
}

void DrawerConversationList::_drop(QWidget *widget)
{
    // Later: a row may go while one of its own handlers runs (a click that scrolls the list).
    widget->hide();
    // Hidden first so the row leaves the screen at once, before its deferred deletion.
    widget->deleteLater();
}

QList<DrawerConversationItem *> DrawerConversationList::items() const
{
    QList<DrawerConversationItem *> out;
    // Row order makes the result top to bottom, and headings fail the cast and are left out.
    for (const auto &[index, widget] : m_shown) {
        if (auto *item = qobject_cast<DrawerConversationItem *>(widget))
            out << item;
    }
    return out;
}

bool DrawerConversationList::eventFilter(QObject *watched, QEvent *event)
{
    // A new content height or width, or a new viewport height, changes both which rows are near
    // the view and where conversations are centred.
    if ((watched == m_content || watched == viewport()) && event->type() == QEvent::Resize)
        _place();
    return QScrollArea::eventFilter(watched, event);
}
