#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class MarkdownTextBlock;
class QPoint;
class QWidget;

// One selection over the selectable text blocks of a message, in reading order: a drag
// begun in one block goes on over the others, each block draws its own part of it, and a
// copy gives the parts in order. Blocks between the two ends are marked whole, so they need
// no document until they are drawn or copied. Blocks are listed again once they changed (a
// streamed reply rebuilds its tail); a selection whose end went with them goes too.
class MarkdownSelection
{
public:
    // The blocks are `scope` itself, when it is one, or those inside it; the builder adds
    // them in reading order.
    explicit MarkdownSelection(QWidget *scope) : m_scope(scope) {}

    // A press at `position` of `block`: the selection starts there, or with `extend` goes
    // from where it started to there.
    void press(MarkdownTextBlock *block, int position, bool extend);
    // While the button is held: the selection goes to the text nearest `global`.
    void dragTo(const QPoint &global);
    // From `from` to `to` of `block` (a word, a paragraph).
    void select(MarkdownTextBlock *block, int from, int to);
    void selectAll();
    void clear();
    bool hasSelection() const;
    QString text() const;
    void copy() const;
    // Call once blocks were added or taken out.
    void blocksChanged();
    // The selection is drawn in the colours of its focus: call when that changes.
    void redraw() const;

private:
    // A place in the text: `position` -1 is the block's end.
    struct End {
        QPointer<MarkdownTextBlock> block;
        int position = 0;
    };
    const std::vector<MarkdownTextBlock *> &_blocks() const;
    int _indexOf(const MarkdownTextBlock *block) const;
    End _endAt(const QPoint &global) const;
    // The ends in reading order as block indices and positions; false without a selection.
    bool _ordered(int &first, int &firstAt, int &last, int &lastAt) const;
    void _apply();
    void _unlight();

    QWidget *m_scope;
    End m_anchor;
    End m_focus;
    mutable std::vector<MarkdownTextBlock *> m_blocks;
    mutable bool m_listed = false;
    // The blocks drawn selected, in reading order from index m_litFrom of the list.
    std::vector<QPointer<MarkdownTextBlock>> m_lit;
    int m_litFrom = 0;
};
