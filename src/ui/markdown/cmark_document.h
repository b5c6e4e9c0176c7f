#pragma once

#include <QByteArrayView>

#include <memory>
#include <mutex>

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
// The same, but null at once, parsing nothing, while another parse runs.
CmarkDocument tryParseCmark(QByteArrayView utf8);
