/*
 * Tracks a text selection across the selectable MarkdownTextBlocks under a scope widget. The
 * selection is an anchor and a focus, each a block plus a position in it, where -1 means the
 * block's end. The block list is gathered lazily and cached until blocksChanged. _ordered turns
 * the two ends into list indexes in reading order, and _apply highlights exactly the blocks
 * between them, recording them in m_lit so the next change can clear blocks no longer covered.
 * press, dragTo, select and selectAll move the ends and then call _apply; text and copy read the
 * same ordered range.
 */
#include "ui/markdown/markdown_selection.h"

#include "base/system_services.h"
#include "ui/markdown/markdown_block_groups.h"
#include "ui/markdown/markdown_text_block.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {
// Positions in reading order, -1 (a block's end) after all others.
int rank(int position) { return position < 0 ? std::numeric_limits<int>::max() : position; }
} // namespace

const std::vector<MarkdownTextBlock *> &MarkdownSelection::_blocks() const
{
    if (m_listed)
        return m_blocks;
    m_blocks.clear();
    // The scope comes first when it is itself a text block.
    if (auto *self = qobject_cast<MarkdownTextBlock *>(m_scope))
        m_blocks.push_back(self);
    // findChildren's order is taken as top-to-bottom order, and the binary search in _endAt
    // depends on it.
    for (MarkdownTextBlock *block : m_scope->findChildren<MarkdownTextBlock *>())
        if (block->isSelectable() && !MarkdownBlockGroups::isTakenOut(block, m_scope))
            m_blocks.push_back(block);
    m_listed = true;
    return m_blocks;
}

int MarkdownSelection::_indexOf(const MarkdownTextBlock *block) const
{
    const std::vector<MarkdownTextBlock *> &blocks = _blocks();
    const auto it = std::find(blocks.begin(), blocks.end(), block);
    return it == blocks.end() ? -1 : int(it - blocks.begin());
}

MarkdownSelection::End MarkdownSelection::_endAt(const QPoint &global) const
{
    const std::vector<MarkdownTextBlock *> &blocks = _blocks();
    if (blocks.empty())
        return {};
    // The blocks stand top to bottom: the first that reaches below the point, at the place
    // nearest it; above its top, its start; below them all, the end of the last.
    const auto below = std::partition_point(blocks.begin(), blocks.end(), [&global](const MarkdownTextBlock *b) {
        // partition_point needs this to hold for a prefix of the list: it is true while a block's
        // bottom edge, in global coordinates, is at or above the point.
        return b->mapToGlobal(QPoint(0, b->height())).y() <= global.y();
    });
    if (below == blocks.end())
        return {blocks.back(), -1};
    const QPoint local = (*below)->mapFromGlobal(global);
    // A point above the block, such as in the gap over it, snaps to the block's start.
    return {*below, local.y() < 0 ? 0 : (*below)->positionAt(local)};
}

bool MarkdownSelection::_ordered(int &first, int &firstAt, int &last, int &lastAt) const
{
    if (!m_anchor.block || !m_focus.block)
        return false;
    first = _indexOf(m_anchor.block);
    last = _indexOf(m_focus.block);
    if (first < 0 || last < 0)
        return false;
    firstAt = m_anchor.position;
    lastAt = m_focus.position;
    // rank sorts -1 after every real position, so an anchor at a block's end and a focus at 5 in
    // the same block swap to the range 5 to -1.
    if (first > last || (first == last && rank(firstAt) > rank(lastAt))) {
        std::swap(first, last);
        std::swap(firstAt, lastAt);
    }
    // Two equal ends in one block are an empty range and count as no selection.
    return first != last || firstAt != lastAt;
}

void MarkdownSelection::_unlight()
{
    for (const QPointer<MarkdownTextBlock> &block : m_lit)
        if (block)
            block->setHighlight(0, 0);
    m_lit.clear();
}

void MarkdownSelection::_apply()
{
    int first = 0, firstAt = 0, last = -1, lastAt = 0;
    // With last below first, the lighting loop runs zero times and every block lit before is
    // cleared.
    if (!_ordered(first, firstAt, last, lastAt))
        last = first - 1; // nothing lit
    // What was lit and is no more; the blocks lit both times change only at the ends.
    for (size_t i = 0; i < m_lit.size(); ++i) {
        // m_lit holds blocks from list index m_litFrom on, so its entry i sits at index m_litFrom
        // + i.
        const int index = m_litFrom + int(i);
        // Destroyed blocks have a null QPointer here and are skipped.
        if (m_lit[i] && (index < first || index > last))
            m_lit[i]->setHighlight(0, 0);
    }
    m_lit.clear();
    m_litFrom = first;
    const std::vector<MarkdownTextBlock *> &blocks = _blocks();
    for (int i = first; i <= last; ++i) {
        // Inner blocks get 0 to -1, the whole block. The first block starts at firstAt, and the
        // last stops at lastAt.
        blocks[size_t(i)]->setHighlight(i == first ? firstAt : 0, i == last ? lastAt : -1);
        m_lit.emplace_back(blocks[size_t(i)]);
    }
}

void MarkdownSelection::press(MarkdownTextBlock *block, int position, bool extend)
{
    // With extend set and an anchor already in place, only the focus moves; otherwise the press
    // starts a new selection.
    if (!extend || !m_anchor.block)
        m_anchor = {block, position};
    m_focus = {block, position};
    _apply();
}

void MarkdownSelection::dragTo(const QPoint &global)
{
    if (!m_anchor.block)
        return;
    const End end = _endAt(global);
    // Nothing is lit again when the point resolves to the focus the selection already has.
    if (!end.block || (end.block == m_focus.block && end.position == m_focus.position))
        return;
    m_focus = end;
    _apply();
}

void MarkdownSelection::select(MarkdownTextBlock *block, int from, int to)
{
    m_anchor = {block, from};
    m_focus = {block, to};
    _apply();
}

void MarkdownSelection::selectAll()
{
    const std::vector<MarkdownTextBlock *> &blocks = _blocks();
    if (blocks.empty())
        return;
    m_anchor = {blocks.front(), 0};
    // A focus position of -1 selects through the end of the last block.
    m_focus = {blocks.back(), -1};
    _apply();
}

void MarkdownSelection::clear()
{
    m_anchor = {};
    m_focus = {};
    _unlight();
}

bool MarkdownSelection::hasSelection() const
{
    int first, firstAt, last, lastAt;
    if (!_ordered(first, firstAt, last, lastAt))
        return false;
    // A range across blocks always counts. Within one block, it counts only if it yields text.
    return first != last || !m_anchor.block->textBetween(firstAt, lastAt).isEmpty();
}

QString MarkdownSelection::text() const
{
    int first, firstAt, last, lastAt;
    if (!_ordered(first, firstAt, last, lastAt))
        return {};
    // A block a line, as they stand; an end that takes nothing of its block adds no line.
    QStringList parts;
    const std::vector<MarkdownTextBlock *> &blocks = _blocks();
    for (int i = first; i <= last; ++i) {
        const MarkdownTextBlock *block = blocks[size_t(i)];
        const int from = i == first ? firstAt : 0;
        const QString part = block->textBetween(from, i == last ? lastAt : -1);
        // Inner blocks add a line even when empty. The end blocks add one only when they give
        // text.
        if (!part.isEmpty() || (i != first && i != last))
            parts << (from == 0 && !part.isEmpty() ? block->copyPrefix() + part : part);
    }
    return parts.join(QLatin1Char('\n'));
}

void MarkdownSelection::copy() const
{
    if (hasSelection())
        systemServices().setClipboardText(text());
}

void MarkdownSelection::blocksChanged()
{
    // Blocks go from the end only: with both ends still there, so is every block up to them,
    // at the same place in the list.
    m_listed = false;
    const auto gone = [this](const End &end) { return !end.block || MarkdownBlockGroups::isTakenOut(end.block, m_scope); };
    // Any loss of either end clears the selection, and every lit block goes dark.
    if (m_anchor.block && (gone(m_anchor) || gone(m_focus)))
        clear();
}

void MarkdownSelection::redraw() const
{
    // Only repaints the lit blocks; their highlight ranges stay as they are.
    for (const QPointer<MarkdownTextBlock> &block : m_lit)
        if (block)
            block->update();
}
