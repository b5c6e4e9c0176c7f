/*
 * Parses markdown with cmark-gfm and the program's extensions, one parse at a time behind a single
 * process-wide mutex. One entry point waits for the lock and the other gives up at once. Both then
 * share a parse that builds a parser, attaches the extensions, feeds the bytes and hands back the
 * finished tree, freeing the parser on return.
 */
#include "ui/markdown/cmark_document.h"

#include "ui/markdown/kavri_tag_syntax.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <array>

namespace {
struct ParserFree {
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

const std::array<cmark_syntax_extension *, 4> &extensions()
{
    // Built once, on first use. The core extensions must be registered before they can be found,
    // and a lookup that fails leaves a null entry, which parse skips.
    static const std::array<cmark_syntax_extension *, 4> list = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return std::array{cmark_find_syntax_extension("table"), cmark_find_syntax_extension("strikethrough"),
                          cmark_find_syntax_extension("autolink"), KavriTagSyntax::extension()};
    }();
    return list;
}

// Called with the parse lock held.
CmarkDocument parse(QByteArrayView utf8)
{
    std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (cmark_syntax_extension *e : extensions())
        if (e)
            cmark_parser_attach_syntax_extension(parser.get(), e);
    cmark_parser_feed(parser.get(), utf8.data(), size_t(utf8.size()));
    return CmarkDocument(cmark_parser_finish(parser.get()));
}
} // namespace

std::mutex &cmarkParseLock()
{
    static std::mutex lock;
    return lock;
}

void CmarkNodeFree::operator()(cmark_node *node) const { cmark_node_free(node); }

CmarkDocument parseCmark(QByteArrayView utf8)
{
    const std::lock_guard lock(cmarkParseLock());
    return parse(utf8);
}

CmarkDocument tryParseCmark(QByteArrayView utf8)
{
    const std::unique_lock lock(cmarkParseLock(), std::try_to_lock);
    return lock ? parse(utf8) : nullptr;
}
