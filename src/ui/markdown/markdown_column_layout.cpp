/*
 * Stacks its items top to bottom at the full inner width. Each item gets the height it reports for
 * that width, and spacing goes only between visible items. heightForWidth remembers results for up
 * to four widths in a ring, and sizeHint uses the same memory. Every change to the item list and
 * every invalidate empties it, so a remembered height never outlives the items it added up.
 * setGeometry works out each item's height again instead of reading the memory.
 */
#include "ui/markdown/markdown_column_layout.h"

#include <QWidget>

#include <algorithm>

MarkdownColumnLayout::MarkdownColumnLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    m_heights.fill({-1, 0});
}

MarkdownColumnLayout::~MarkdownColumnLayout()
{
    // The layout owns the QLayoutItem wrappers it holds. Deleting a widget item leaves its widget,
    // which the parent widget owns.
    for (QLayoutItem *item : m_items)
        delete item;
}

void MarkdownColumnLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    // The index is clamped: a negative index inserts at the front, and one past the end appends.
    m_items.insert(m_items.begin() + std::clamp<qsizetype>(index, 0, qsizetype(m_items.size())), new QWidgetItemV2(widget));
    invalidate();
}

void MarkdownColumnLayout::addItem(QLayoutItem *item)
{
    m_items.push_back(item);
    invalidate();
}

QLayoutItem *MarkdownColumnLayout::itemAt(int index) const
{
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)] : nullptr;
}

QLayoutItem *MarkdownColumnLayout::takeAt(int index)
{
    if (index < 0 || size_t(index) >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items[size_t(index)];
    // The item is handed back undeleted, and the caller owns it from then on.
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

int MarkdownColumnLayout::itemHeight(QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int MarkdownColumnLayout::heightForWidth(int width) const
{
    // Only an exact width match is a hit. Any other width walks every item.
    for (const auto &[w, h] : m_heights)
        if (w == width)
            return h;
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom();
    // shown counts visible items, so no spacing goes before the first one: three visible items 20
    // high with spacing 6 give 20 + 26 + 26 = 72.
    int shown = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        height += itemHeight(item, inner) + (shown++ > 0 ? spacing() : 0);
    }
    m_heights[m_nextSlot] = {width, height};
    // Slots are overwritten in turn, so a fifth distinct width replaces the first one remembered.
    m_nextSlot = (m_nextSlot + 1) % m_heights.size();
    return height;
}

QSize MarkdownColumnLayout::sizeHint() const
{
    // Once placed, the width it has: a hint of another width would be asked its height too.
    int width = geometry().width();
    // Before it is placed, the width is the widest visible item's hint plus the side margins.
    if (width <= 0) {
        for (QLayoutItem *item : m_items)
            if (!item->isEmpty())
                width = std::max(width, item->sizeHint().width());
        width += contentsMargins().left() + contentsMargins().right();
    }
    return QSize(width, heightForWidth(width));
}

QSize MarkdownColumnLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            width = std::max(width, item->minimumSize().width());
    // The minimum height is 0; the real height comes only from heightForWidth for the given width.
    return QSize(width + contentsMargins().left() + contentsMargins().right(), 0);
}

void MarkdownColumnLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int y = inner.top();
    int shown = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        if (shown++ > 0)
            y += spacing();
        const int height = itemHeight(item, inner.width());
        item->setGeometry(QRect(inner.left(), y, inner.width(), height));
        y += height;
    }
}

void MarkdownColumnLayout::invalidate()
{
    // Emptying the memory here drops remembered heights whenever Qt or an item change invalidates
    // the layout.
    m_heights.fill({-1, 0});
    QLayout::invalidate();
}
