#pragma once

#include "ui/markdown/markdown_tree.h"

#include <QString>

#include <optional>
#include <vector>

// The top-level blocks of a markdown text that grows (a streamed reply). When the text only
// grew, the blocks the new text cannot change are kept and the rest is parsed again, so an
// update costs about the size of the last block, not of the text. The blocks always equal
// a fresh parse of the whole text.
class MarkdownBlockStream
{
public:
    // Takes the whole new text; returns the index of the first block that differs from
    // the blocks before (blocks().size() when none does). `replaced`, when given, receives
    // the blocks before from that index on.
    size_t update(const QString &text, std::vector<MdNode> *replaced = nullptr);
    // The same, unless another parse runs in the process: then nothing, at once, and the
    // stream stays as it was.
    std::optional<size_t> tryUpdate(const QString &text, std::vector<MdNode> *replaced = nullptr);
    // How many characters of `text` an update to it would parse.
    qsizetype parseLength(const QString &text) const;
    // The next update parses the whole text.
    void reset();

    const QString &text() const { return m_text; }
    const std::vector<MdNode> &blocks() const { return m_blocks; }

private:
    // What an update to a text keeps: the blocks before `keep`; it parses from `from`.
    struct Plan {
        bool grew = false;
        bool mayDefine = false;
        size_t keep = 0;
        qsizetype from = 0;
    };
    Plan plan(const QString &text) const;
    std::optional<size_t> updateWith(const QString &text, std::vector<MdNode> *replaced, bool wait);
    void takeBlocks(size_t keep, qsizetype from, MdNode parsed, const std::vector<MdLines> &spans);

    QString m_text;
    std::vector<MdNode> m_blocks;
    // Per block, the offset in the text where parsing can start again with this block, or
    // -1 where the parser did not report lines that allow it.
    std::vector<qsizetype> m_restarts;
    qsizetype m_lastLineStart = 0; // where the text's last, possibly unfinished, line starts
    bool m_mayDefineLinks = false; // "]:" seen: a link reference definition reaches every block
    bool m_parsed = false;
};
