#include "ui/markdown/markdown_view.h"

#include "base/clock.h"
#include "base/durations.h"
#include "ui/markdown/markdown_accessible.h"
#include "ui/markdown/markdown_block_builder.h"
#include "ui/markdown/markdown_column_layout.h"
#include "ui/markdown/markdown_style.h"
#include "ui/markdown/markdown_table_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// A parse on the worker takes the stream along and brings it back with its result: only
// values, so a view gone meanwhile leaves nothing the worker could reach.
struct MarkDownView::Parse {
    MarkdownBlockStream stream;
    QString text;
    size_t first = 0;
    std::vector<MdNode> replaced;
};

MarkDownView::MarkDownView(const QString &text, MarkDownOptions options, QWidget *parent)
    : QWidget(parent), m_text(text), m_options(std::move(options)), m_parse(new QFutureWatcher<Parse>(this)),
      m_layout(new MarkdownColumnLayout(this)), m_blocks(this, m_layout), m_frame(new QTimer(this))
{
    MarkdownAccessible::install();
    connect(m_parse, &QFutureWatcherBase::finished, this, &MarkDownView::_parsed);
    setAttribute(Qt::WA_TranslucentBackground);
    // It draws nothing itself: growing taller leaves what its blocks drew as it is.
    setAttribute(Qt::WA_StaticContents);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2 * MarkdownStyle::blockSpace);
    m_frame->setSingleShot(true);
    connect(m_frame, &QTimer::timeout, this, [this] { _render(false); });
    // A short text is built at once; a long one once its parse on the worker ends, over the
    // frames it takes, as a streamed one is.
    _render(true);
    m_wholeWhenParsed = false;
}

namespace {
constexpr qint64 kLongestFrameMs = 100;
// The most text the UI thread parses itself: the parser's worst inputs of this size (nested
// emphasis) still take a few milliseconds only; more goes to the worker.
constexpr qsizetype kParseInPlace = 4'000;

// Their own threads: a parse of hostile text runs for seconds and must not hold up the
// workers that decode replies.
QThreadPool &parsers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(qApp);
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
        return p;
    }();
    return *pool;
}

// Follows a render through the queue to the end of the paint it caused. The paint request is
// posted at low priority when the layout marks the view dirty; a low-priority event posted
// after the layout ran therefore arrives after the paint.
class FrameEnd final : public QEvent
{
public:
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    FrameEnd(qint64 started, int hops) : QEvent(kind()), started(started), hops(hops) {}
    const qint64 started;
    const int hops;
};
} // namespace

void MarkDownView::setText(const QString &text)
{
    if (text.size() == m_text.size() && text == m_text)
        return;
    // Past the cut, more text changes nothing shown: what is shown goes on being built.
    const bool sameCut = m_text.size() > shownLimit && text.size() > shownLimit &&
                         QStringView(text).left(shownLimit) == QStringView(m_text).left(shownLimit);
    m_text = text;
    if (sameCut)
        return;
    m_stale = true;
    m_textCame = true;
    _schedule();
}

void MarkDownView::_schedule()
{
    if (m_frame->isActive())
        return;
    const qint64 frame = _frameWait();
    const qint64 since = Clock::monotonicMs() - m_lastRenderMs;
    if (since >= frame)
        _render(false);
    else
        m_frame->start(int(frame - since));
}

qint64 MarkDownView::_frameWait() const
{
    // A frame waits twice what the last one cost, so a long reply streaming fast leaves the
    // UI thread free half the time; but never long, or the text piling up meanwhile would
    // make the next frame cost more still.
    const qint64 minimum = Durations::markdownFrame.count();
    return minimum > 0 ? std::clamp(2 * m_lastCostMs, minimum, kLongestFrameMs) : 0;
}

bool MarkDownView::_isGone(const QWidget *table) const { return MarkdownBlockGroups::isTakenOut(table, this); }

bool MarkDownView::hasPendingText() const
{
    return m_stale || m_parsing || std::any_of(m_tables.begin(), m_tables.end(), [this](const QPointer<MarkdownTableView> &t) {
               return t && t->isLayingOut() && !_isGone(t);
           });
}

void MarkDownView::flush()
{
    if (m_stale || m_parsing)
        _render(true);
    for (const QPointer<MarkdownTableView> &table : m_tables)
        if (table && !_isGone(table))
            table->finishLayout();
}

void MarkDownView::setButtonRedirectUrl(const std::optional<QString> &buttonRedirectUrl)
{
    if (buttonRedirectUrl == m_options.buttonRedirectUrl)
        return;
    m_options.buttonRedirectUrl = buttonRedirectUrl;
    m_rebuildAll = true; // every block is rebuilt
    m_stale = true;
    _render(true);
}

void MarkDownView::_append(QWidget *block)
{
    m_blocks.append(block);
    _track(block);
}

void MarkDownView::_track(QWidget *block)
{
    // A table may go on laying itself out over the next frames: the view's text is rendered
    // once it is done. Tables of rows rebuilt since are gone.
    std::erase_if(m_tables, [](const QPointer<MarkdownTableView> &t) { return !t; });
    QList<MarkdownTableView *> tables = block->findChildren<MarkdownTableView *>();
    if (auto *table = qobject_cast<MarkdownTableView *>(block))
        tables.prepend(table);
    for (MarkdownTableView *table : tables) {
        if (std::find(m_tables.begin(), m_tables.end(), table) != m_tables.end())
            continue;
        m_tables.emplace_back(table);
        connect(table, &MarkdownTableView::laidOut, this, [this] {
            if (!hasPendingText())
                Q_EMIT rendered();
        });
    }
}

void MarkDownView::_removeLast()
{
    QWidget *old = m_blocks.takeLast();
    m_partial = kWhole;
    std::erase_if(m_tables, [old](const QPointer<MarkdownTableView> &t) { return !t || t == old || old->isAncestorOf(t); });
    // Later, not now: the click that led here may still be running inside the widget.
    old->hide();
    old->deleteLater();
}

void MarkDownView::setGrowing(bool growing)
{
    if (growing == m_growing)
        return;
    m_growing = growing;
    m_stale = true;
    _schedule();
}

QString MarkDownView::shownText()
{
    if (m_text.size() > shownLimit) {
        // Never half a surrogate pair. What comes after the cut is never shown, so the cut
        // text is final: it shows whole while the text still grows.
        qsizetype cut = shownLimit;
        if (cut > 0 && m_text.at(cut - 1).isHighSurrogate())
            --cut;
        return m_text.left(cut);
    }
    QString shown = m_text;
    if (m_growing)
        shown.truncate(m_settled.settledLength(shown));
    return shown;
}

void MarkDownView::_render(bool whole)
{
    m_frame->stop();
    if (m_parsing) {
        m_wholeWhenParsed = m_wholeWhenParsed || whole; // the parse's end renders again
        return;
    }
    const QString shown = shownText();
    // A parse of the workers' holds the parser: the text waits on the pool, not the UI thread.
    std::vector<MdNode> replaced;
    const std::optional<size_t> first =
        m_stream.parseLength(shown) > kParseInPlace ? std::nullopt : m_stream.tryUpdate(shown, &replaced);
    if (!first) {
        m_wholeWhenParsed = whole;
        m_parsing = true;
        const auto parse = [](Parse job) {
            job.first = job.stream.update(job.text, &job.replaced);
            return job;
        };
        m_parse->setFuture(QtConcurrent::run(&parsers(), parse, Parse{std::move(m_stream), shown}));
        return;
    }
    m_stale = false;
    _build(*first, replaced, whole);
}

void MarkDownView::_parsed()
{
    m_parsing = false;
    Parse done = m_parse->future().takeResult();
    m_stream = std::move(done.stream);
    // Text that came during the parse waits for the next frame's parse.
    m_stale = done.text != shownText();
    _build(done.first, done.replaced, std::exchange(m_wholeWhenParsed, false));
    if (m_stale)
        _schedule();
}

namespace {
// `node`, or its head of `count` children when that is fewer than it has.
const MdNode &headOf(const MdNode &node, size_t count, MdNode &store)
{
    if (count >= node.children.size())
        return node;
    store = node.head(count);
    return store;
}
} // namespace

void MarkDownView::_build(size_t first, const std::vector<MdNode> &replaced, bool whole)
{
    m_lastRenderMs = Clock::monotonicMs();
    m_textCame = false;
    const std::vector<MdNode> &blocks = m_stream.blocks();
    const MarkdownBlockBuilder builder(m_options);
    // A frame builds for a while only, but something at least: text that came faster, and the
    // rest of a block too large for one frame, are built by the frames after.
    QElapsedTimer building;
    building.start();
    bool builtSome = false;
    const auto more = [&] { return whole || !builtSome || building.elapsed() < Durations::markdownBuildBudget.count(); };
    // How far the widget of block `i` goes in extending `was` (what it shows) towards `now`;
    // with no `was`, it shows the first m_partial children of `now`.
    const auto grow = [&](size_t i, const MdNode *was, const MdNode &now) {
        const size_t shown = was ? was->children.size() : m_partial;
        const size_t end = whole ? now.children.size() : MarkdownBlockBuilder::partEnd(now, shown);
        MdNode head;
        QWidget *widget = m_blocks.blocks()[i];
        if (was ? !builder.extend(widget, *was, headOf(now, end, head)) : !builder.extendHead(widget, now, shown, end))
            return false;
        _track(m_blocks.blocks()[i]);
        m_partial = end < now.children.size() ? end : kWhole;
        builtSome = true;
        return true;
    };
    if (std::exchange(m_rebuildAll, false))
        first = 0;
    else if (first < m_blocks.size() && first < blocks.size() && !replaced.empty()) {
        // The first block that changed may take the change in place (a growing paragraph or
        // table); the blocks after it go. An unfinished last line can stand apart for a while
        // and join the block before it once it grows.
        while (m_blocks.size() > first + 1)
            _removeLast();
        MdNode shown;
        if (grow(first, &headOf(replaced.front(), m_partial, shown), blocks[first]))
            ++first;
    }
    while (m_blocks.size() > first)
        _removeLast();
    while (more()) {
        if (m_partial != kWhole) {
            // The last widget shows the head of its block: it grows by the next part.
            const size_t last = m_blocks.size() - 1;
            if (!grow(last, nullptr, blocks[last])) {
                _removeLast(); // it cannot grow: built whole instead
                _append(builder.build(blocks[last]));
            }
            continue;
        }
        const size_t i = m_blocks.size();
        if (i >= blocks.size())
            break;
        const size_t end = whole ? blocks[i].children.size() : MarkdownBlockBuilder::partEnd(blocks[i], 0);
        MdNode head;
        _append(builder.build(headOf(blocks[i], end, head)));
        m_partial = end < blocks[i].children.size() ? end : kWhole;
        builtSome = true;
    }
    if (m_partial != kWhole || m_blocks.size() < blocks.size()) {
        m_stale = true;
        m_frame->start(int(_frameWait()));
    }
    if (m_text.size() > shownLimit && !m_cutNotice) {
        m_cutNotice = new QLabel(QStringLiteral("内容过长，仅显示前 %1 个字符").arg(shownLimit), this);
        m_cutNotice->setTextFormat(Qt::PlainText);
        m_cutNotice->setStyleSheet(QStringLiteral("color: #999999; font-size: 13px;"));
        m_layout->addWidget(m_cutNotice);
    }
    if (m_cutNotice)
        m_cutNotice->setVisible(m_text.size() > shownLimit);
    m_selection.blocksChanged();
    const int margin = blocks.empty() ? 0 : MarkdownStyle::blockSpace;
    m_layout->setContentsMargins(0, margin, 0, margin);
    // The first hop comes after the layout this render posted, the second after its paint.
    QCoreApplication::postEvent(this, new FrameEnd(m_lastRenderMs, 2), Qt::LowEventPriority);
    Q_EMIT rendered();
}

bool MarkDownView::event(QEvent *event)
{
    if (event->type() != FrameEnd::kind())
        return QWidget::event(event);
    const auto *end = static_cast<FrameEnd *>(event);
    if (end->started != m_lastRenderMs)
        return true; // a later render measures itself
    if (end->hops > 1) {
        QCoreApplication::postEvent(this, new FrameEnd(end->started, end->hops - 1), Qt::LowEventPriority);
        return true;
    }
    m_lastCostMs = Clock::monotonicMs() - end->started;
    // The next frame was timed by the cost of the one before. Text that came meanwhile waits
    // for twice this one's cost from its start: the UI thread stays free half the time while
    // a reply streams. The rest of a text already parsed piles up nowhere: it is built a frame
    // after this one's start, or once its paint is done, the event loop served in between.
    if (m_frame->isActive()) {
        const qint64 wait = m_textCame ? _frameWait() : Durations::markdownFrame.count();
        m_frame->start(int(std::max<qint64>(0, wait - m_lastCostMs)));
    }
    return true;
}
