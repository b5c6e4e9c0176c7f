/*
 * Finds the settled prefix of a growing markdown text in two passes that share m_state. _scan
 * walks forward from where the last call stopped. Along the way, _decideLine classifies each line
 * once its leading marks or the line itself end, _endLine carries what a finished line leaves for
 * the next, and _inline records each construct still open. _held then pulls the scan's stop back
 * to the earliest of those that began close enough to the end, and undecidedEnd trims a trailing
 * run that more text could still change. A text that does not continue the last one rebuilds the
 * state from its start.
 */
#include "ui/markdown/markdown_settled_text.h"

#include <algorithm>
#include <utility>

namespace {
// How long an opened emphasis, code span or tag waits for its end, and an opened link: a
// mark that never closes would otherwise hide the rest of its paragraph.
constexpr qsizetype kInlineWait = 200;
constexpr qsizetype kLinkWait = 600;
// How long a line that starts like a table row waits for the line that makes it a header,
// and a table's row for its end (its cells shown at once, the columns do not widen as each
// cell's text comes).
constexpr qsizetype kRowWait = 600;
// Openers kept at most: hostile text opens thousands.
constexpr size_t kMostOpeners = 64;

bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
// Any Unicode space counts, and callers pass '\n' for a position past a line's end, so a mark
// ending its line counts as followed by space.
bool isSpaceOrEnd(QChar c) { return c.isSpace(); }
// Symbols count as punctuation too, for the flanking rules of emphasis in _inline.
bool isPunct(QChar c) { return c.isPunct() || c.isSymbol(); }
bool isAsciiPunct(QChar c) { return c.unicode() < 128 && isPunct(c); }

// What a line may start with while it can still become a block of its own kind.
bool isBlockMark(QChar c)
{
    // Digits, '.' and ')' let an ordered list marker such as "12." build up. '-', ':' and '|' let
    // a delimiter row build up, and '*', '_' and '=' let a rule do so, so such a line stays
    // undecided until it can be told apart.
    switch (c.unicode()) {
    case u' ': case u'\t': case u'>': case u'-': case u'+': case u'*': case u'=': case u'_': case u'#':
    case u'`': case u'~': case u'|': case u':': case u'.': case u')':
        return true;
    default: return c >= u'0' && c <= u'9';
    }
}

// What inline syntax may start with.
bool isInlineMark(QChar c)
{
    switch (c.unicode()) {
    case u'\\': case u'`': case u'*': case u'_': case u'~': case u'#': case u'!': case u'[': case u']': case u'|':
    case u'\n': case u'\r':
        return true;
    default: return false;
    }
}

// Returns the index just past the run of the character at `at`, which must lie inside the text;
// for "``x" at 0 it returns 2.
qsizetype runEnd(QStringView text, qsizetype at)
{
    const QChar mark = text[at];
    while (at < text.size() && text[at] == mark)
        ++at;
    return at;
}

QStringView trimmedLine(QStringView line)
{
    qsizetype from = 0, to = line.size();
    while (from < to && line[from].isSpace())
        ++from;
    while (to > from && line[to - 1].isSpace())
        --to;
    return line.mid(from, to - from);
}

// The cells of a table line, its outer pipes aside.
std::vector<QStringView> cellsOf(QStringView line)
{
    QStringView row = trimmedLine(line);
    // An escaped trailing pipe stays in the last cell: "| a | b\|" gives the cells " a " and "
    // b\|".
    if (row.startsWith(u'|'))
        row = row.mid(1);
    if (row.endsWith(u'|') && !row.endsWith(u"\\|"))
        row.chop(1);
    std::vector<QStringView> cells;
    qsizetype from = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        // A backslash skips the character after it, so "\|" never splits a cell.
        if (row[i] == u'\\')
            ++i;
        else if (row[i] == u'|') {
            cells.push_back(row.mid(from, i - from));
            from = i + 1;
        }
    }
    cells.push_back(row.mid(from));
    return cells;
}

bool isDelimiterRow(QStringView line, int cells)
{
    const std::vector<QStringView> parts = cellsOf(line);
    // The row must have exactly as many cells as the header line. Each cell, trimmed and rid of
    // one colon at either end, must be one or more dashes: ":--:" passes, while "::" and an empty
    // cell do not.
    if (int(parts.size()) != cells)
        return false;
    return std::all_of(parts.begin(), parts.end(), [](QStringView cell) {
        cell = trimmedLine(cell);
        if (cell.startsWith(u':'))
            cell = cell.mid(1);
        if (cell.endsWith(u':'))
            cell.chop(1);
        return !cell.isEmpty() && std::all_of(cell.begin(), cell.end(), [](QChar c) { return c == u'-'; });
    });
}

// Where a trailing run the next characters may still make something else starts: an
// entity, an address or tag in angle brackets, the start of a web address.
qsizetype undecidedEnd(QStringView text)
{
    // Up to 32 trailing ASCII letters, digits or '#' after '&' may still become an entity. In "a
    // &am" the run starts at 3, so 2 is returned and the '&' waits.
    const qsizetype end = text.size();
    qsizetype at = end;
    while (at > 0 && end - at < 32 && ((text[at - 1].isLetterOrNumber() && text[at - 1].unicode() < 128) || text[at - 1] == u'#'))
        --at;
    if (at > 0 && text[at - 1] == u'&')
        return at - 1;
    // A '<' within the last 64 characters, with no space or '>' after it, opens an address or tag
    // not yet closed.
    for (qsizetype i = end; i-- > 0 && end - i < 64;) {
        const QChar c = text[i];
        if (c == u'<')
            return i;
        if (c.isSpace() || c == u'>')
            break;
    }
    // Up to 8 trailing ASCII letters, ':', '/' or '.' wait when the whole run begins one of the
    // prefixes below. In "see htt" the text waits from the 'h'; in "see ttp" it does not, because
    // "ttp" begins none of them.
    qsizetype word = end;
    while (word > 0 && end - word < 8 && text[word - 1].unicode() < 128 &&
           (text[word - 1].isLetter() || text[word - 1] == u':' || text[word - 1] == u'/' || text[word - 1] == u'.'))
        --word;
    const QStringView tail = text.mid(word);
    if (!tail.isEmpty())
        for (QStringView start : {QStringView(u"https://"), QStringView(u"http://"), QStringView(u"www.")})
            if (start.startsWith(tail, Qt::CaseInsensitive))
                return word;
    // Punctuation at the end of an address is the address's if more of it follows.
    qsizetype address = end;
    while (address > 0 && end - address < 2048 && text[address - 1].unicode() < 128 && !text[address - 1].isSpace())
        --address;
    const QStringView run = text.mid(address);
    if ((run.contains(u"://") || run.contains(u"www.", Qt::CaseInsensitive)) && !run.contains(u"](")) {
        qsizetype punct = end;
        while (punct > address && isAsciiPunct(text[punct - 1]) && text[punct - 1] != u'/')
            --punct;
        return punct;
    }
    return end;
}
} // namespace

qsizetype MarkdownSettledText::settledLength(const QString &text)
{
    // Reusing the state needs the first m_state.at characters unchanged. With 120 scanned before,
    // a text shorter than 120, or one differing within them, is scanned again from its start.
    const qsizetype scanned = m_state.at;
    if (text.size() < scanned || QStringView(text).left(scanned) != QStringView(m_text).left(scanned))
        m_state = State{};
    m_text = text;
    return _held(text, _scan(text));
}

// Forgets every open inline construct. It is called where none can close any more: at a new block,
// on a container line, at a table cell's '|', and at the end of a heading or table row.
void MarkdownSettledText::_resetInline()
{
    State &s = m_state;
    s.openers.clear();
    s.codeAt = -1;
    s.codeLength = 0;
    s.tagAt = -1;
    s.brackets.clear();
    s.linkAt = -1;
    s.parens = 0;
}

qsizetype MarkdownSettledText::_scan(QStringView text)
{
    State &s = m_state;
    const qsizetype end = text.size();
    qsizetype i = s.at;
    while (i < end) {
        const QChar c = text[i];
        // A line is decided at its end only when marks alone filled it; otherwise _decideLine
        // already ran at its first non-mark character.
        if (isLineEnd(c)) {
            if (c == u'\r' && i + 1 == end)
                break; // "\r\n" or a line end of its own
            if (s.line == Line::open) {
                // For "**" alone on its line, the content starts at the line's start. The scan
                // goes back and reads the stars through _inline before it ends the line.
                const qsizetype content = _decideLine(text, i, true);
                if (content >= 0 && content < i) {
                    i = content; // a paragraph of marks only: read as inline text first
                    continue;
                }
            }
            _endLine(text, i);
            // Resumes at the next line's first character, with "\r\n" taken as one line end.
            i = s.lineStart;
            s.at = i;
            continue;
        }
        if (s.line == Line::open) {
            // Inside a fence, only blanks, the fence's own mark and '>' can still make a closing
            // fence; elsewhere any block mark keeps the line undecided. _held keeps such a line
            // back whole, from lineStart.
            if (s.fence ? isBlank(c) || c == s.fence || c == u'>' : isBlockMark(c)) {
                s.at = ++i;
                continue;
            }
            // The first other character decides the line, and `i` goes back to where its inline
            // text starts. That way, marks that turned out to be text, like the '*' of "*x", are
            // read by _inline.
            const qsizetype content = _decideLine(text, i, false);
            if (content >= 0)
                i = content;
        }
        // Fenced code, a fence's opening line, and lines decided as rules, blanks, delimiter rows
        // or closing fences carry no inline syntax, so they are skipped to their end.
        if (s.line == Line::code || s.line == Line::fenceOpen || s.line == Line::other) {
            while (i < end && !isLineEnd(text[i]))
                ++i;
            s.at = i;
            continue;
        }
        // -1 means the end leaves the construct at `i` undecided: the scan stops and resumes at
        // `i` on the next call.
        const qsizetype next = _inline(text, i);
        if (next < 0)
            break;
        i = next;
        s.at = i;
    }
    s.at = i;
    return i;
}

qsizetype MarkdownSettledText::_decideLine(QStringView text, qsizetype at, bool lineEnds)
{
    State &s = m_state;
    const QStringView line = text.mid(s.lineStart, at - s.lineStart);
    const qsizetype n = line.size();
    // Past the marks read so far, charAt gives '\n' when the line ends, and otherwise the
    // character that ended the marks. So "# x" is a heading and "#x" is not.
    const auto charAt = [&](qsizetype p) { return p < n ? line[p] : lineEnds ? QChar(u'\n') : text[at]; };
    // The header candidate lasts for this one line only; the exchange clears it whatever the line
    // becomes.
    const qsizetype header = std::exchange(s.headerStart, -1);
    if (s.fence) {
        const QStringView marks = trimmedLine(line);
        // A closing fence needs the whole line to be that mark, at least as long as the opening
        // run: "```" closes a "```" fence, while "``" does not.
        const bool closes = lineEnds && marks.size() >= s.fenceLength &&
                            std::all_of(marks.begin(), marks.end(), [&](QChar c) { return c == s.fence; });
        if (closes)
            s.fence = 0;
        s.line = closes ? Line::other : Line::code;
        return -1;
    }
    // Containers: quotes and list markers.
    qsizetype p = 0;
    bool container = false;
    // Strips nested quote and list markers: for "> 1. x", p ends at the 'x'. A list marker needs a
    // space or the line's end after it, and an ordered one allows at most 9 digits.
    for (;;) {
        while (p < n && isBlank(line[p]))
            ++p;
        if (p < n && line[p] == u'>') {
            ++p;
            container = true;
            continue;
        }
        if (p < n && (line[p] == u'-' || line[p] == u'+' || line[p] == u'*') && isSpaceOrEnd(charAt(p + 1))) {
            ++p;
            container = true;
            continue;
        }
        qsizetype digits = p;
        while (digits < n && digits - p < 9 && line[digits].isDigit())
            ++digits;
        if (digits > p && digits < n && (line[digits] == u'.' || line[digits] == u')') && isSpaceOrEnd(charAt(digits + 1))) {
            p = digits + 1;
            container = true;
            continue;
        }
        break;
    }
    const QStringView rest = line.mid(p);
    const auto block = [&](Line kind) {
        s.line = kind;
        s.inParagraph = false;
        s.inTable = false;
        _resetInline();
    };
    // Three or more backticks or tildes open a fence, whatever follows on the line.
    if (rest.startsWith(u'`') || rest.startsWith(u'~')) {
        const qsizetype run = runEnd(rest, 0);
        if (run >= 3) {
            block(Line::fenceOpen);
            s.fence = rest[0].unicode();
            s.fenceLength = int(run);
            return -1;
        }
    }
    if (rest.startsWith(u'#')) {
        const qsizetype hashes = runEnd(rest, 0);
        if (hashes <= 6 && isSpaceOrEnd(charAt(p + hashes))) {
            block(Line::heading);
            return s.lineStart + p + hashes;
        }
    }
    if (lineEnds) {
        const QStringView marks = trimmedLine(rest);
        if (marks.isEmpty()) {
            block(Line::other); // a blank line, or an empty item or quote
            return -1;
        }
        // A delimiter row decides a table only right after a header candidate, with as many cells
        // as it has and outside containers. The lines after it are rows until a block or container
        // ends the table.
        if (header >= 0 && !container && isDelimiterRow(line, s.headerCells)) {
            block(Line::other);
            s.inTable = true;
            return -1;
        }
        QString bare = marks.toString();
        bare.remove(u' ').remove(u'\t');
        // With spaces and tabs removed, a rule is three or more of one of "-*_=", or any run of
        // '=' or '-', which can underline a heading. "==" and "--" count; "**" does not.
        const bool rule = (bare.size() >= 3 || bare.startsWith(u'=') || bare.startsWith(u'-')) &&
                          std::all_of(bare.begin(), bare.end(), [&](QChar c) { return c == bare[0]; }) &&
                          QStringView(u"-*_=").contains(bare[0]);
        if (rule) {
            block(Line::other); // a rule, or the underline of a heading
            return -1;
        }
    }
    // A container line starts its spans afresh, as does a paragraph's first line. A paragraph's
    // later lines keep the spans still open from the lines before.
    if (container || !s.inParagraph)
        _resetInline();
    if (container)
        s.inTable = false;
    s.line = s.inTable ? Line::tableRow : Line::paragraph;
    s.inParagraph = s.line == Line::paragraph;
    // Decided here, once: a "|" further on does not hide the line again.
    s.rowLike = s.line == Line::paragraph && !container && rest.startsWith(u'|');
    s.contentStart = s.lineStart + p;
    return s.contentStart;
}

void MarkdownSettledText::_endLine(QStringView text, qsizetype at)
{
    State &s = m_state;
    // A finished paragraph line holding a '|' becomes a header candidate for the next line; _held
    // keeps it back only when it also began with '|'.
    if (s.line == Line::paragraph && s.linePipe) {
        s.headerStart = s.lineStart;
        s.headerHeld = s.rowLike;
        s.headerCells = int(cellsOf(text.mid(s.lineStart, at - s.lineStart)).size());
    }
    if (s.line == Line::heading || s.line == Line::tableRow)
        _resetInline();
    s.linePipe = false;
    s.rowLike = false;
    // _scan never ends a line at a '\r' that is the text's last character, so a "\r\n" pair is
    // always taken as one end.
    s.lineStart = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? at + 2 : at + 1;
    s.line = Line::open;
}

qsizetype MarkdownSettledText::_inline(QStringView text, qsizetype at)
{
    State &s = m_state;
    const qsizetype end = text.size();
    const QChar c = text[at];
    // Inside a link's destination only escapes and parentheses count: nested pairs balance, and
    // the ')' that brings the count to zero ends it. A backslash at the very end waits for the
    // character it escapes.
    if (s.linkAt >= 0) {
        if (c == u'\\')
            return at + 1 < end ? at + 2 : -1;
        if (c == u'(')
            ++s.parens;
        else if (c == u')' && --s.parens == 0)
            s.linkAt = -1;
        return at + 1;
    }
    // Inside a code span, the text runs to the next backtick or line end. Only a run of exactly
    // the opening length closes the span, so in "``a`b``" the single '`' stays code. A run
    // reaching the end may still grow.
    if (s.codeLength > 0) {
        if (c != u'`') {
            qsizetype next = at + 1;
            while (next < end && text[next] != u'`' && !isLineEnd(text[next]))
                ++next;
            return next;
        }
        const qsizetype run = runEnd(text, at);
        if (run == end)
            return -1;
        if (run - at == s.codeLength) {
            s.codeAt = -1;
            s.codeLength = 0;
        }
        return run;
    }
    // Text without marks is skipped in one step, up to the next character that may start syntax.
    if (!isInlineMark(c)) {
        qsizetype next = at + 1;
        while (next < end && !isInlineMark(text[next]))
            ++next;
        return next;
    }
    switch (c.unicode()) {
    case u'\\':
        if (at + 1 == end)
            return -1;
        // Only ASCII punctuation is escaped: "\a" moves on by one, and the 'a' is then read as
        // text.
        return at + (isAsciiPunct(text[at + 1]) ? 2 : 1);
    case u'`': {
        const qsizetype run = runEnd(text, at);
        if (run == end)
            return -1;
        s.codeAt = at;
        s.codeLength = int(run - at);
        return run;
    }
    case u'*':
    case u'_':
    case u'~': {
        const qsizetype run = runEnd(text, at);
        if (run == end)
            return -1;
        int count = int(run - at);
        if (c == u'~' && count > 2)
            return run;
        // Flanking follows CommonMark: "a*b" can both open and close, "* b" can do neither, and an
        // underscore inside a word does neither. A tilde run longer than two is literal, and a
        // closing tilde run needs an opener of its own length.
        const QChar before = at > 0 ? text[at - 1] : QChar(u'\n');
        const QChar after = text[run];
        const bool left = !after.isSpace() && (!isPunct(after) || before.isSpace() || isPunct(before));
        const bool right = !before.isSpace() && (!isPunct(before) || after.isSpace() || isPunct(after));
        const bool canOpen = c == u'_' ? left && (!right || isPunct(before)) : left;
        const bool canClose = c == u'_' ? right && (!left || isPunct(after)) : right;
        if (canClose) {
            // For "**a* b", the single star takes one of the two opening stars. The opener stays
            // with one left and keeps holding the text back from its place.
            while (count > 0) {
                const auto opener = std::find_if(s.openers.rbegin(), s.openers.rend(), [&](const Opener &o) {
                    return o.mark == c.unicode() && (c != u'~' || o.count == count);
                });
                if (opener == s.openers.rend())
                    break;
                // What opened inside the emphasis that closes here stays literal.
                s.openers.erase(opener.base(), s.openers.end());
                Opener &o = s.openers.back();
                const int used = std::min(count, o.count);
                o.count -= used;
                count -= used;
                if (o.count == 0)
                    s.openers.pop_back();
            }
        }
        if (canOpen && count > 0) {
            // Past 64 openers the oldest is dropped, so its text stops being held.
            if (s.openers.size() >= kMostOpeners)
                s.openers.erase(s.openers.begin());
            s.openers.push_back({at, c.unicode(), count});
        }
        return run;
    }
    case u'#':
        // A second '#' clears the tag that the first one opened.
        s.tagAt = s.tagAt >= 0 ? -1 : at;
        return at + 1;
    case u'!':
        // '!' matters only before '[', as an image's bracket; at the end it waits for the
        // character that tells.
        if (at + 1 == end)
            return -1;
        if (text[at + 1] != u'[')
            return at + 1;
        s.brackets.push_back(at);
        return at + 2;
    case u'[':
        if (s.brackets.size() >= kMostOpeners)
            s.brackets.erase(s.brackets.begin());
        s.brackets.push_back(at);
        return at + 1;
    case u']': {
        // An unmatched ']' is literal. A matched one at the end waits for a possible '('. When '('
        // follows, a destination starts, recorded at the bracket's place, so the whole link is
        // held together.
        if (s.brackets.empty())
            return at + 1;
        if (at + 1 == end)
            return -1;
        const qsizetype open = s.brackets.back();
        s.brackets.pop_back();
        if (text[at + 1] != u'(')
            return at + 1;
        s.linkAt = open;
        s.parens = 1;
        return at + 2;
    }
    // In a table row, a '|' closes the spans open in its cell. In a paragraph it marks the line
    // for _endLine as a possible header.
    case u'|':
        if (s.line == Line::tableRow)
            _resetInline(); // a cell ends
        else if (s.line == Line::paragraph)
            s.linePipe = true;
        return at + 1;
    default:
        return at + 1;
    }
}

qsizetype MarkdownSettledText::_held(QStringView text, qsizetype stop) const
{
    const State &s = m_state;
    const qsizetype end = text.size();
    qsizetype held = stop;
    const auto hold = [&](qsizetype at, qsizetype wait) {
        // A construct holds the text only if it began within `wait` characters of the end. With
        // 1000 characters and kInlineWait 200, an opener at 850 holds the text to 850, while one
        // at 700 no longer does and shows literally.
        if (at >= 0 && at >= end - wait)
            held = std::min(held, at);
    };
    for (const Opener &o : s.openers)
        hold(o.at, kInlineWait);
    hold(s.codeAt, kInlineWait);
    hold(s.tagAt, kInlineWait);
    for (qsizetype at : s.brackets)
        hold(at, kLinkWait);
    hold(s.linkAt, kLinkWait);
    // A line of marks only is held whole. A header candidate that began with '|' is held too while
    // the line after it is still marks only.
    if (s.line == Line::open) {
        held = std::min(held, s.lineStart);
        if (s.headerStart >= 0 && s.headerHeld)
            hold(s.headerStart, kRowWait);
    } else if (s.line == Line::paragraph && s.contentStart < end && text[s.contentStart] == u'<') {
        // A tag alone on its line starts a block of raw text; one followed by text does not,
        // whatever comes after.
        const QStringView line = text.mid(s.contentStart);
        const qsizetype close = line.indexOf(u'>');
        if (close < 0 || trimmedLine(line.mid(close + 1)).isEmpty())
            held = std::min(held, s.contentStart);
    } else if ((s.line == Line::paragraph && s.rowLike) || s.line == Line::tableRow) {
        // A row-like paragraph line or a table row is held whole, from its start, while it lies
        // within kRowWait of the end.
        hold(s.lineStart, kRowWait);
    }
    const bool inText = s.line == Line::paragraph || s.line == Line::heading || s.line == Line::tableRow;
    // undecidedEnd applies only when nothing else held the text back and the line is inline text
    // outside a code span or link destination.
    if (held == end && inText && s.codeLength == 0 && s.linkAt < 0)
        held = undecidedEnd(text);
    // Never half a surrogate pair.
    if (held > 0 && text[held - 1].isHighSurrogate())
        --held;
    return held;
}
