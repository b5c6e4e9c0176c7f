#include "ui/markdown/markdown_block_stream.h"

#include <algorithm>
#include <iterator>

namespace {
// Where the last line of `text` starts, looking only at text[from..]; `previous` when no
// line ends there.
qsizetype lastLineStart(const QString &text, qsizetype from, qsizetype previous)
{
    for (qsizetype i = text.size(); i-- > from;) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r')
            return i + 1;
    }
    return previous;
}

// The offsets in `text`, from `from`, at which the given lines (from 1, ascending) start.
// Line ends are "\r\n", "\n" or "\r", as the parser counts them.
std::vector<qsizetype> lineOffsets(const QString &text, qsizetype from, const std::vector<int> &lines)
{
    std::vector<qsizetype> out;
    out.reserve(lines.size());
    qsizetype at = from;
    int line = 1;
    for (int wanted : lines) {
        while (line < wanted && at < text.size()) {
            const QChar c = text.at(at++);
            if (c == u'\r' && at < text.size() && text.at(at) == u'\n')
                ++at;
            if (c == u'\n' || c == u'\r')
                ++line;
        }
        out.push_back(at);
    }
    return out;
}

// The line each block can be parsed again from, or 0. Parsing may start again at a block
// when it starts on a line after every line of the blocks before it. A block split off
// by an extension reports no lines; it starts where the block after it says (the table's
// start is the line of the paragraph it interrupted).
std::vector<int> restartLines(const std::vector<MdLines> &spans)
{
    std::vector<int> starts(spans.size(), 0);
    int next = 0;
    for (size_t i = spans.size(); i-- > 0;) {
        if (spans[i].start >= 1)
            next = spans[i].start;
        starts[i] = spans[i].start >= 1 ? spans[i].start : next;
    }
    std::vector<int> out(spans.size(), 0);
    int maxEnd = 0;
    int previousStart = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (starts[i] >= 1 && starts[i] > maxEnd && starts[i] != previousStart)
            out[i] = starts[i];
        previousStart = starts[i];
        maxEnd = std::max(maxEnd, spans[i].end);
    }
    if (!out.empty())
        out.front() = 1;
    return out;
}
} // namespace

void MarkdownBlockStream::reset() { m_parsed = false; }

MarkdownBlockStream::Plan MarkdownBlockStream::plan(const QString &text) const
{
    Plan plan;
    const qsizetype before = m_text.size();
    plan.grew = m_parsed && text.size() >= before && QStringView(text).left(before) == m_text;
    if (plan.grew && text.size() == before) {
        plan.keep = m_blocks.size();
        plan.from = text.size();
        return plan;
    }
    // The parser's decision on every finished line stays as it was; only the containers
    // still open when the last line began can change. Those are in the last block that
    // started before that line (a table takes the next row, a list the next item).
    const qsizetype scanFrom = std::max<qsizetype>(0, before - 1);
    plan.mayDefine = plan.grew ? m_mayDefineLinks || QStringView(text).mid(scanFrom).contains(u"]:")
                               : text.contains(u"]:");
    if (plan.grew && !plan.mayDefine) {
        for (size_t i = m_blocks.size(); i-- > 0;) {
            if (m_restarts[i] >= 0 && m_restarts[i] < m_lastLineStart) {
                plan.keep = i;
                break;
            }
        }
    }
    plan.from = plan.keep == 0 ? 0 : m_restarts[plan.keep];
    return plan;
}

qsizetype MarkdownBlockStream::parseLength(const QString &text) const { return text.size() - plan(text).from; }

size_t MarkdownBlockStream::update(const QString &text, std::vector<MdNode> *replaced)
{
    return *updateWith(text, replaced, true);
}

std::optional<size_t> MarkdownBlockStream::tryUpdate(const QString &text, std::vector<MdNode> *replaced)
{
    return updateWith(text, replaced, false);
}

std::optional<size_t> MarkdownBlockStream::updateWith(const QString &text, std::vector<MdNode> *replaced, bool wait)
{
    const Plan plan = this->plan(text);
    const bool grew = plan.grew;
    if (grew && text.size() == m_text.size()) {
        if (replaced)
            replaced->clear();
        return m_blocks.size();
    }
    std::vector<MdLines> spans;
    const QStringView parsed = QStringView(text).mid(plan.from);
    std::optional<MdNode> doc = wait ? parseMarkdown(parsed, &spans) : tryParseMarkdown(parsed, &spans);
    if (!doc)
        return std::nullopt;
    const qsizetype before = m_text.size();
    const size_t keep = plan.keep;
    m_lastLineStart = grew ? lastLineStart(text, before, m_lastLineStart) : lastLineStart(text, 0, 0);
    m_text = text;
    m_mayDefineLinks = plan.mayDefine;
    m_parsed = true;

    std::vector<MdNode> old;
    old.reserve(m_blocks.size() - keep);
    std::move(m_blocks.begin() + long(keep), m_blocks.end(), std::back_inserter(old));
    m_blocks.resize(keep);
    takeBlocks(keep, plan.from, std::move(*doc), spans);

    size_t same = 0;
    while (same < old.size() && keep + same < m_blocks.size() && old[same] == m_blocks[keep + same])
        ++same;
    if (replaced) {
        replaced->clear();
        std::move(old.begin() + long(same), old.end(), std::back_inserter(*replaced));
    }
    return keep + same;
}

void MarkdownBlockStream::takeBlocks(size_t keep, qsizetype from, MdNode parsed, const std::vector<MdLines> &spans)
{
    std::vector<MdNode> blocks = std::move(parsed.children);
    const std::vector<int> lines = restartLines(spans);
    std::vector<int> wanted;
    for (int line : lines)
        if (line >= 1)
            wanted.push_back(line);
    const std::vector<qsizetype> offsets = lineOffsets(m_text, from, wanted);
    m_restarts.resize(keep);
    size_t next = 0;
    for (int line : lines)
        m_restarts.push_back(line >= 1 ? offsets[next++] : -1);
    std::move(blocks.begin(), blocks.end(), std::back_inserter(m_blocks));
}
