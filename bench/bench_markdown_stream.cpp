// Markdown view speed, one row per case:
//  - a reply of about 20,000 characters fed a token at a time into a view that knows it grows,
//    as a streamed reply's is: how many of its frames show a block, or a piece of a block,
//    of another kind than the whole reply has there (a table row still a paragraph, an open
//    "**" raw); there must be none.
//  - replies of about 20,000 and 100,000 characters fed token by token into one view: each
//    update renders at once (no frame coalescing), lays the view out and paints its last
//    800 px, as the message list following the reply would. The UI thread's CPU time per
//    update over the first and the last 10% of the updates: it must stay flat.
//  - replies of 1 MB (many lines) and 10 MB (one line) streamed through the event loop with
//    the real frame pacing: the longest stretch the UI thread was busy without returning
//    to the event loop, and the resident memory after it.
//  - one paragraph with 4,000 links, 4,000 tags, 20,000 tags: a fresh render and layout, in a
//    column that has its width, until the last part of a long one is built; the median of five.
//  - one paragraph of 1,000, 4,000 and 16,000 links, and of as many tags, given whole to a new
//    view in the list's window: the time until it is all shown, which grows with the
//    paragraph (each row's ratio to the one before stays near 4), and the longest frame.
//  - texts the parser or the layout find hard (nested emphasis, tables of 2,000 rows, a list
//    of 1,000 items, 20,000 tags, 50,000 nested brackets): streamed as above, and all but the brackets also given
//    whole to a new view; the longest stretch the UI thread was busy, which must stay under
//    100 ms.
// Text is drawn with the app's theme and fonts.
//   bench_markdown_stream [settled] [20k] [100k] [anchors] [inlines] [1mb] [10mb] [hard] [table] [list] [tags]   (all
//   rows when none is named; `table`, `list` and `tags` are those rows of `hard` alone)
#include "bench_probes.h"
#include "long_reply.h"

#include "support/markdown_kinds.h"

#include "app/app_theme.h"
#include "base/durations.h"
#include "ui/markdown/markdown_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int kWidth = 720;
constexpr int kViewport = 800;

struct Window {
    double mean = 0, median = 0, max = 0;
};

Window summarize(std::vector<double> v)
{
    Window w;
    if (v.empty())
        return w;
    std::sort(v.begin(), v.end());
    for (double x : v)
        w.mean += x;
    w.mean /= double(v.size());
    w.median = v[v.size() / 2];
    w.max = v.back();
    return w;
}

// Text drawn once before measuring: the app has drawn text, code and a table before any reply
// streams, so the process's first font lookups are not a reply's cost.
void warmUp()
{
    MarkDownView view(bench::longReply(2'000));
    view.resize(kWidth, view.heightForWidth(kWidth));
    view.grab();
}

void perUpdate(const char *name, const QString &text)
{
    warmUp();
    Durations::markdownFrame = std::chrono::milliseconds(0);
    MarkDownView view{QString()};
    view.setGrowing(true);
    view.resize(kWidth, 400);
    view.show();
    std::vector<double> costs;
    auto *rng = QRandomGenerator::global();
    for (qsizetype at = 0; at < text.size();) {
        at = qMin(text.size(), at + 2 + qsizetype(rng->bounded(5)));
        const double start = bench::threadCpuMs();
        view.setText(text.left(at));
        view.flush();
        view.resize(kWidth, view.heightForWidth(kWidth));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The list shows the tail of a long reply: paint what a window of it would show.
        view.repaint(QRect(0, qMax(0, view.height() - kViewport), kWidth, kViewport));
        // What the event loop would deliver next; left queued, the queue itself would grow
        // into the cost measured.
        QCoreApplication::sendPostedEvents();
        costs.push_back(bench::threadCpuMs() - start);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    view.setGrowing(false);
    view.flush();
    const size_t window = std::max<size_t>(1, costs.size() / 10);
    const Window early = summarize({costs.begin(), costs.begin() + long(window)});
    const Window late = summarize({costs.end() - long(window), costs.end()});
    std::printf("%s: %lld characters, %zu updates, %zu top-level blocks\n", name, (long long)text.size(),
                costs.size(), view.blockWidgets().size());
    std::printf("  %-22s %10s %10s %10s\n", "CPU ms per update", "mean", "median", "max");
    std::printf("  %-22s %10.3f %10.3f %10.3f\n", "first 10% of updates", early.mean, early.median, early.max);
    std::printf("  %-22s %10.3f %10.3f %10.3f\n", "last 10% of updates", late.mean, late.median, late.max);
    std::printf("  last / first (mean): %.2f\n", early.mean > 0 ? late.mean / early.mean : 0.0);
    Durations::markdownFrame = std::chrono::milliseconds(16);
}

// Token by token into a growing view; every frame's blocks compared with the whole text's.
void settled(const char *name, const QString &text)
{
    Durations::markdownFrame = std::chrono::milliseconds(0);
    MarkDownView view{QString()};
    view.setGrowing(true);
    view.resize(kWidth, 400);
    static const int sizes[] = {2, 3, 1, 4, 2, 2, 3};
    const MdNode whole = parseMarkdown(text);
    int frames = 0, differing = 0;
    QString first;
    for (qsizetype at = 0, k = 0; at < text.size(); ++k) {
        at = qMin(text.size(), at + sizes[k % 7]);
        view.setText(text.left(at));
        view.flush();
        ++frames;
        const QString difference = markdown_kinds::firstDifference(parseMarkdown(view.shownText()), whole);
        if (!difference.isEmpty() && differing++ == 0)
            first = difference;
    }
    std::printf("%s: %d frames, %d of them differ in kind from the whole reply%s%s\n", name, frames, differing,
                differing ? ", the first: " : "", qPrintable(first));
    Durations::markdownFrame = std::chrono::milliseconds(16);
}

// The list's window onto one reply, scrolled to the end.
struct ListWindow {
    QScrollArea list;
    MarkDownView *view;

    explicit ListWindow(const QString &text) : view(new MarkDownView(text))
    {
        list.setWidgetResizable(true);
        list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.resize(kWidth, kViewport);
        list.setWidget(view);
        view->setAutoFillBackground(false); // see-through, as the message list's content
        list.show();
    }
};

// Ends the event loop once `view` has built all of `done()`'s text.
void quitWhenRendered(MarkDownView *view, std::function<bool()> done)
{
    QObject::connect(view, &MarkDownView::rendered, [view, done] {
        if (done() && !view->hasPendingText())
            QTimer::singleShot(100, qApp, &QCoreApplication::quit);
    });
}

void streamed(const char *name, const QString &text, qsizetype chunk)
{
    const double rssBefore = bench::rssMb();
    // In a window of the list's size, scrolled to the end, as the message list shows it.
    ListWindow window{QString()};
    QScrollArea &list = window.list;
    MarkDownView *view = window.view;
    QString shown;
    QTimer feed;
    feed.setInterval(1);
    qsizetype at = 0;
    view->setGrowing(true);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        at = qMin(text.size(), at + chunk);
        shown = text.left(at);
        view->setText(shown);
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        if (at == text.size()) {
            feed.stop();
            view->setGrowing(false);
        }
    });
    quitWhenRendered(view, [&] { return at == text.size(); });
    bench::StallProbe probe;
    QElapsedTimer wall;
    wall.start();
    feed.start();
    QCoreApplication::exec();
    std::printf("%s: %.1f MB streamed in %.1f s, longest busy stretch %.1f ms, RSS %.0f MB (%.0f MB before)\n", name,
                double(text.toUtf8().size()) / 1e6, double(wall.elapsed()) / 1e3, probe.longestMs(), bench::rssMb(), rssBefore);
}

struct Shown {
    double ms = 0;             // from the view's creation until all of it was laid out and drawn
    double longestFrameMs = 0; // the longest stretch the UI thread was busy meanwhile
};

// A new view given `text` whole in the list's window, as a reply from the history is.
Shown shownWhole(const QString &text)
{
    std::unique_ptr<ListWindow> window;
    Shown shown;
    bench::StallProbe probe;
    QElapsedTimer wall;
    QTimer::singleShot(0, [&] {
        wall.start();
        window = std::make_unique<ListWindow>(text);
        const auto done = [&] {
            if (shown.ms > 0)
                return;
            // The layout and the paint its last part asked for.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            shown.ms = double(wall.nsecsElapsed()) / 1e6;
            QTimer::singleShot(100, qApp, &QCoreApplication::quit);
        };
        if (!window->view->hasPendingText())
            done();
        else
            QObject::connect(window->view, &MarkDownView::rendered, window->view, [view = window->view, done] {
                if (!view->hasPendingText())
                    done();
            });
    });
    QCoreApplication::exec();
    shown.longestFrameMs = probe.longestMs();
    return shown;
}

// A new view given the whole text at once.
void whole(const char *name, const QString &text)
{
    const Shown s = shownWhole(text);
    std::printf("%s: %.1f s to show, longest busy stretch %.1f ms\n", name, s.ms / 1e3, s.longestFrameMs);
}

// Streamed in, then given whole to a new view.
void streamedAndWhole(const QString &name, const QString &text, qsizetype chunk)
{
    streamed(qPrintable(name + QStringLiteral(", streamed")), text, chunk);
    whole(qPrintable(name + QStringLiteral(", whole")), text);
}

void inlineHeavy(const char *name, const QString &piece, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += piece.arg(i);
    // The median of a few fresh builds: one build is at the mercy of the machine's other work.
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        // Built inside a column that has its width, as a reply is inside the message list.
        QWidget column;
        column.resize(kWidth, kViewport);
        QElapsedTimer timer;
        timer.start();
        MarkDownView view(text, {}, &column);
        // A long text is parsed on a worker: the build counts once the view has its blocks.
        while (view.hasPendingText()) {
            QEventLoop wait;
            QObject::connect(&view, &MarkDownView::rendered, &wait, &QEventLoop::quit);
            wait.exec();
        }
        view.resize(kWidth, view.heightForWidth(kWidth));
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const Window w = summarize(runs);
    std::printf("%s: %.1f ms to render and lay out (median of %zu, max %.1f)\n", name, w.median, runs.size(), w.max);
}

// One paragraph of `piece` n times for growing n: the time to show it grows with n (the
// ratio of two rows stays near 4), and no frame holds the UI thread long. The median of three.
void inlineGrowth(const char *name, const QString &piece)
{
    double before = 0;
    for (int n : {1'000, 4'000, 16'000}) {
        const QString text = piece.repeated(n);
        std::vector<double> times, frames;
        for (int run = 0; run < 3; ++run) {
            const Shown s = shownWhole(text);
            times.push_back(s.ms);
            frames.push_back(s.longestFrameMs);
        }
        const double ms = summarize(times).median;
        std::printf("%s, n = %d: %.1f ms to show (median of 3), longest frame %.1f ms", name, n, ms,
                    summarize(frames).median);
        if (before > 0)
            std::printf(", %.1fx the time of n / 4", ms / before);
        std::printf("\n");
        std::fflush(stdout);
        before = ms;
    }
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(); // the app's fonts: what a reply is shaped with
    // Rows to run (all when none is named): settled 20k 100k anchors inlines 1mb 10mb hard table list tags
    QStringList rows = app.arguments().mid(1);
    const auto wanted = [&](const char *row) { return rows.isEmpty() || rows.contains(QLatin1String(row)); };
    if (wanted("settled"))
        settled("reply of 20k, settled frames", bench::longReply(20'000));
    if (wanted("20k"))
        perUpdate("reply of 20k", bench::longReply(20'000));
    if (wanted("100k"))
        perUpdate("reply of 100k", bench::longReply(100'000));
    if (wanted("anchors")) {
        warmUp();
        inlineHeavy("4,000 links in one paragraph", QStringLiteral("[链接%1](https://example.com/%1) "), 4000);
        inlineHeavy("4,000 tags in one paragraph", QStringLiteral("#标签%1# "), 4000);
        inlineHeavy("20,000 tags in one reply", QStringLiteral("#标签%1# "), 20000);
    }
    if (wanted("inlines")) {
        warmUp();
        inlineGrowth("links in one paragraph", QStringLiteral("[链接](https://e.com/x) "));
        inlineGrowth("tags in one paragraph", QStringLiteral("#标签# "));
    }
    if (wanted("1mb")) {
        QString lines;
        while (lines.toUtf8().size() < 1'000'000)
            lines += bench::longReply(20'000);
        streamed("1 MB reply, many lines", lines, 1'000);
    }
    // Seven characters of three UTF-8 bytes each.
    if (wanted("10mb"))
        streamed("10 MB reply, one line", QStringLiteral("一行很长的文字").repeated(10'000'000 / 21), 10'000);
    if (wanted("hard") || wanted("table") || wanted("list") || wanted("tags"))
        warmUp();
    if (wanted("hard")) {
        for (int n : {4'000, 8'000, 20'000}) {
            const QString emphasis = QStringLiteral("*a **a ").repeated(n) + QStringLiteral("b") +
                                     QStringLiteral(" a** a*").repeated(n);
            streamedAndWhole(QStringLiteral("nested emphasis, n = %1").arg(n), emphasis, 200);
        }
    }
    if (wanted("hard") || wanted("table")) {
        QString table = QStringLiteral("| 序号 | 名称 | 说明 |\n|---|---|---|\n");
        for (int i = 0; i < 2'000; ++i)
            table += QStringLiteral("| %1 | 名称%1 | 第 %1 行的说明文字 |\n").arg(i);
        streamedAndWhole(QStringLiteral("table of 2,000 rows"), table, 40);
        // Wider than the column: its cells wrap, and the columns' shares follow every row.
        QString wrapped = QStringLiteral("| 序号 | 名称 | 说明 |\n|---|---|---|\n");
        for (int i = 0; i < 2'000; ++i)
            wrapped += QStringLiteral("| %1 | 名称%1 | %2 |\n").arg(i).arg(QStringLiteral("第 %1 行的说明文字，").arg(i).repeated(1 + i % 7));
        streamedAndWhole(QStringLiteral("wrapped table of 2,000 rows"), wrapped, 40);
    }
    if (wanted("hard") || wanted("list")) {
        QString list;
        for (int i = 0; i < 1'000; ++i)
            list += QStringLiteral("- 第 %1 项：一句说明文字\n").arg(i);
        streamedAndWhole(QStringLiteral("list of 1,000 items"), list, 40);
    }
    if (wanted("hard") || wanted("tags")) {
        QString tags;
        for (int i = 0; i < 20'000; ++i)
            tags += QStringLiteral("#标签%1# ").arg(i);
        streamedAndWhole(QStringLiteral("20,000 tags"), tags, 200);
        streamed("50,000 nested brackets, streamed",
                 QString(50'000, u'[') + QStringLiteral("a") + QString(50'000, u']'), 500);
    }
    return 0;
}
