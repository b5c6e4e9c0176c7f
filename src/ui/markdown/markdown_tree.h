#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A parsed markdown document as plain values, so two parses can be compared block by block
// and the parser's own tree is freed right after parsing.
struct MdNode {
    enum class Type {
        document,
        paragraph,
        heading,
        blockQuote,
        list,
        item,
        codeBlock,
        htmlBlock,
        thematicBreak,
        table,
        tableRow,
        tableCell,
        text,
        softBreak,
        lineBreak,
        code,
        htmlInline,
        emph,
        strong,
        strikethrough,
        link,
        image,
        tag,
    };
    enum class Align { none, left, center, right };
    // A run of text longer than this is held in leaves of at most this many characters, cut
    // between graphemes: a long paragraph is then built and laid out a part at a time.
    static constexpr qsizetype kLongestText = 4000;

    Type type = Type::document;
    QString literal{};     // text, code and html; the content of a tag
    QString url{};         // link and image destination
    QString title{};       // link and image title
    QString info{};        // fence info of a code block
    int level = 0;         // heading level
    bool ordered = false;  // list
    int start = 1;         // first number of an ordered list
    bool tight = false;    // list
    bool header = false;   // table row
    std::vector<Align> alignments{}; // table columns
    std::vector<MdNode> children{};

    bool operator==(const MdNode &other) const = default;

    bool isInline() const { return type >= Type::text; }
    // The text of this node and its descendants, without markup.
    QString plainText() const;
    // This node with its first `count` children only.
    MdNode head(size_t count) const;
};

// The lines (from 1) a top-level block spans, as the parser reports them. A block that an
// extension split off another one (the paragraph above a table) reports 0 for both.
struct MdLines {
    int start = 0;
    int end = 0;
};

// Parses GitHub-flavoured markdown (tables, strikethrough, autolinks) with the #tag# syntax.
// Raw HTML stays literal text. Containers nested deeper than a fixed limit collapse into
// their plain text, so hostile input cannot exhaust the stack. `blockLines`, when given,
// receives the lines of each top-level block. Parses run one at a time in the process: this
// waits for one running.
MdNode parseMarkdown(QStringView text, std::vector<MdLines> *blockLines = nullptr);
// The same, but nothing at once while another parse runs.
std::optional<MdNode> tryParseMarkdown(QStringView text, std::vector<MdLines> *blockLines = nullptr);

struct cmark_node;
struct CmarkNodeFree {
    void operator()(cmark_node *node) const;
};
// The library's tree of a parsed text, freed with it.
using CmarkDocument = std::unique_ptr<cmark_node, CmarkNodeFree>;

// The library keeps process-wide state while it parses inlines (the table of special
// characters that each parse fills with its extensions' characters and clears again), so
// parses run one at a time: each holds this lock from creating its parser to finishing it.
std::mutex &cmarkParseLock();

// The library's parse of UTF-8 markdown with the program's extensions (tables,
// strikethrough, autolinks, #tag#); waits for a parse running.
CmarkDocument parseCmark(QByteArrayView utf8);
