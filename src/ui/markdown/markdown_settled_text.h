#pragma once

#include <QString>

#include <vector>

// How much of a markdown text that is still growing (a streamed reply) reads as it will stay.
// Its tail may be a construct the next characters turn into another one: a line starting
// with "|" that the next line can make a table's header, a table's row not ended (its cells
// show together), a line of marks still becoming a list item, a heading, a rule or a fence
// (a closing fence too), an emphasis, strike, code span, tag or link not closed yet, a run
// of marks, an entity, an address or a tag in angle brackets not ended. The settled part
// ends before the first of them. An opened emphasis, code span or tag waits a few lines'
// worth of text at most, a link or a row somewhat more: past that the text shows as it is.
// What was settled stays settled as the text grows. What the markdown itself makes another
// block later shows as what it is until then: a paragraph's line that "---" or "==="
// underneath makes a heading, and a line with "|" inside but not at its start that a
// delimiter row makes a table's header (holding every such line would take back text
// already shown). A text that only grew is scanned from where the last one left off.
class MarkdownSettledText
{
public:
    // How many characters from the start of `text` are settled.
    qsizetype settledLength(const QString &text);

private:
    struct Opener {
        qsizetype at;
        char16_t mark;
        int count;
    };
    enum class Line { open, paragraph, heading, tableRow, fenceOpen, code, other };
    // Everything known at `at` of the text scanned, so scanning can go on from there.
    struct State {
        qsizetype at = 0;
        qsizetype lineStart = 0;
        qsizetype contentStart = 0; // where the line's inline text starts
        Line line = Line::open; // open: the line holds only marks so far
        bool linePipe = false;  // a "|" in a paragraph line: it may become a table's header
        bool rowLike = false;   // a paragraph line that starts with "|": held as a header may be
        bool headerHeld = false; // the line at headerStart started with "|"
        bool inParagraph = false;
        bool inTable = false;
        qsizetype headerStart = -1; // the finished line that the line after may make a header
        int headerCells = 0;
        char16_t fence = 0; // inside a fenced code block opened by this mark
        int fenceLength = 0;
        std::vector<Opener> openers; // emphasis and strike
        qsizetype codeAt = -1;
        int codeLength = 0;
        qsizetype tagAt = -1;
        std::vector<qsizetype> brackets;
        qsizetype linkAt = -1; // inside the "(…)" of a link
        int parens = 0;
    };

    // Scans from m_state.at towards the end of `text`; stops before what the end leaves
    // undecided and returns where.
    qsizetype _scan(QStringView text);
    // Decides the line that began at m_state.lineStart now that it ends or its marks do
    // (before `at`); returns where its inline text starts, or -1 when it has none.
    qsizetype _decideLine(QStringView text, qsizetype at, bool lineEnds);
    void _endLine(QStringView text, qsizetype at);
    // The inline syntax at `at`; returns the place after it, or -1 when the end leaves it
    // undecided.
    qsizetype _inline(QStringView text, qsizetype at);
    void _resetInline();
    qsizetype _held(QStringView text, qsizetype stop) const;

    QString m_text;
    State m_state;
};
