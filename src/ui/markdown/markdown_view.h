#pragma once

#include "ui/markdown/markdown_block_groups.h"
#include "ui/markdown/markdown_block_stream.h"
#include "ui/markdown/markdown_options.h"
#include "ui/markdown/markdown_selection.h"
#include "ui/markdown/markdown_settled_text.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QTimer;
class MarkdownColumnLayout;
class MarkdownTableView;

// Markdown laid out as a column of blocks with the program's element styles. A streamed
// reply calls setText on every token: renders happen at most once a frame (the last text
// always), each parses again only what the new text can still change, keeps the widgets of
// the blocks that came out as before, extends a growing paragraph in place and builds
// only the rest, for a frame's time at most (text arriving faster is built by the next
// frames). Blocks are grouped, so an update lays out the groups and the last group's
// blocks, not every block. Once rendered, the result equals a fresh view of the same text.
// Parsing a long text takes long, so whatever the parser would take more than a short piece
// of text for is parsed on a worker, one parse at a time, and the view builds the result when
// it comes; texts given meanwhile are parsed after it. A short text goes there too while
// another parse in the process holds the parser. A block
// too large to build within a frame (a paragraph of thousands of links, a table of thousands
// of rows) is built from its head and grows over the next frames, as if it streamed in.
// A text longer than shownLimit shows its first shownLimit characters and says so below.
class MarkDownView : public QWidget
{
    Q_OBJECT
public:
    // What one view shows at most, in UTF-16 units: past it, laying out and parsing each
    // update would outgrow a frame. Tests lower it.
    static inline qsizetype shownLimit = 200'000;

    explicit MarkDownView(const QString &text, MarkDownOptions options = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    // The latest text given, rendered or about to be.
    const QString &text() const { return m_text; }
    // While the text grows (a reply streams in), the view shows its settled part only: a
    // tail that the text to come may turn into something else waits for it. Once it no
    // longer grows, all of it shows.
    void setGrowing(bool growing);
    bool isGrowing() const { return m_growing; }
    // The text the view shows: the text given cut at shownLimit, or, shorter, its settled
    // part while it grows.
    QString shownText();
    // Whether text, or the layout of a table, waits for later frames; rendered() comes when
    // some of it is done.
    bool hasPendingText() const;
    // Renders a pending text at once, all of it, and lays out what its tables left for later;
    // but text the worker parses (or that waits for a parse to end) is built, all of it, when
    // its parse ends.
    void flush();

    // A new address rebuilds the code blocks.
    void setButtonRedirectUrl(const std::optional<QString> &buttonRedirectUrl);
    const std::optional<QString> &buttonRedirectUrl() const { return m_options.buttonRedirectUrl; }

    // The widgets of the top-level blocks, top to bottom.
    const std::vector<QWidget *> &blockWidgets() const { return m_blocks.blocks(); }
    // The line under a text cut at shownLimit; null until one was cut.
    QLabel *cutNotice() const { return m_cutNotice; }
    // One over all the text of the view.
    MarkdownSelection &selection() { return m_selection; }
    // The shown text as last parsed, and its blocks (some perhaps still to be built); null
    // while the worker parses.
    const MarkdownBlockStream *shownBlocks() const { return m_parsing ? nullptr : &m_stream; }

signals:
    void rendered();

protected:
    bool event(QEvent *event) override;

private:
    void _schedule();
    qint64 _frameWait() const;
    struct Parse;
    // `whole`: every block now; else at most a frame's worth of building, the rest next frame.
    void _render(bool whole);
    void _parsed();
    void _build(size_t first, const std::vector<MdNode> &replaced, bool whole);
    void _append(QWidget *block);
    void _track(QWidget *block);
    bool _isGone(const QWidget *table) const;
    void _removeLast();

    QString m_text;
    MarkDownOptions m_options;
    MarkdownSettledText m_settled;
    bool m_growing = false;
    MarkdownBlockStream m_stream; // away on the worker while a parse runs
    QFutureWatcher<Parse> *m_parse;
    MarkdownColumnLayout *m_layout;
    // The widgets of the top-level blocks, then the cut notice.
    MarkdownBlockGroups m_blocks;
    // How many children of its block the last widget shows, while a block too large for one
    // frame grows over the next ones.
    static constexpr size_t kWhole = size_t(-1);
    size_t m_partial = kWhole;
    // The tables among the blocks, which may lay themselves out over the next frames.
    std::vector<QPointer<MarkdownTableView>> m_tables;
    QLabel *m_cutNotice = nullptr;
    MarkdownSelection m_selection{this};
    QTimer *m_frame;
    qint64 m_lastRenderMs = 0;
    qint64 m_lastCostMs = 0; // the last frame: its render and the layout and paint it caused
    bool m_textCame = false; // new text since the last frame began
    bool m_stale = true;
    bool m_rebuildAll = false;
    bool m_parsing = false; // its finished signal may still be queued when the watcher says done
    bool m_wholeWhenParsed = false;
};
