#pragma once

#include <cstddef>
#include <vector>

class MarkdownColumnLayout;
class QWidget;

// Blocks stacked in a column in groups of the same size from the top, each group laid out as
// one item whose height its layout keeps: a change to one block lays out its group and the
// groups, not every block.
class MarkdownBlockGroups
{
public:
    static constexpr size_t kGroupSize = 32;

    // The groups stand first in `column`, the layout of `owner`.
    MarkdownBlockGroups(QWidget *owner, MarkdownColumnLayout *column) : m_owner(owner), m_column(column) {}

    void append(QWidget *block);
    // Takes the last block out of its group; the caller disposes of it.
    QWidget *takeLast();

    const std::vector<QWidget *> &blocks() const { return m_blocks; }
    // Whether `block` (or what holds it, below `root`) was taken out: it is hidden until it
    // is deleted. One not shown yet is not hidden so.
    static bool isTakenOut(const QWidget *block, const QWidget *root);
    size_t size() const { return m_blocks.size(); }

private:
    QWidget *m_owner;
    MarkdownColumnLayout *m_column;
    std::vector<QWidget *> m_blocks;
    std::vector<QWidget *> m_groups;
};
