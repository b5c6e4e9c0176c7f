// Markdown view speed, one row per case:
//  - replies of about 20,000 and 100,000 characters fed token by token into one view: each
//    update renders at once (no frame coalescing), lays the view out and paints its last
//    800 px, as the message list following the reply would. The UI thread's CPU time per
//    update over the first and the last 10% of the updates: it must stay flat.
//  - replies of 1 MB (many lines) and 10 MB (one line) streamed through the event loop with
//    the real frame pacing: the longest stretch the UI thread was busy without returning
//    to the event loop, and the resident memory after it.
//  - one paragraph with 4,000 links, 4,000 tags, 20,000 tags: one fresh render and layout.
//   bench_markdown_stream [20k] [100k] [anchors] [1mb] [10mb]      (all rows when none is named)
#include "base/durations.h"
#include "ui/markdown/markdown_view.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kWidth = 720;
constexpr int kViewport = 800;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double rssMb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QString section(int i)
{
    QString s = QStringLiteral("## 第 %1 节：要点\n\n").arg(i);
    s += QStringLiteral("这一节讲的是**第 %1 个**问题。快速排序先选基准，再把数组分成两部分，"
                        "小的放左边、大的放右边，然后分别递归处理，参见 [资料](https://example.com/%1) 和 `partition()`。\n\n")
             .arg(i);
    s += QStringLiteral("- 选择基准：取中间的元素\n- 分区：双指针从两端向中间扫描\n- 递归：对左右两部分重复\n\n");
    s += QStringLiteral("1. 时间复杂度平均为 O(n log n)\n2. 最坏情况为 O(n²)\n3. 空间复杂度 O(log n)\n\n");
    if (i % 10 == 4)
        s += QStringLiteral("| 算法 | 平均 | 最坏 | 稳定 |\n|:--|:-:|:-:|--:|\n| 快速排序 | O(n log n) | O(n²) | 否 |\n"
                            "| 归并排序 | O(n log n) | O(n log n) | 是 |\n| 堆排序 | O(n log n) | O(n log n) | 否 |\n\n");
    if (i % 20 == 10)
        s += QStringLiteral("```java\npublic class QuickSort {\n    public static void sort(int[] a, int lo, int hi) {\n"
                            "        if (lo >= hi) return; // 结束\n        int p = partition(a, lo, hi);\n"
                            "        sort(a, lo, p - 1);\n        sort(a, p + 1, hi);\n    }\n}\n```\n\n");
    return s;
}

// A reply of at least `chars` characters.
QString reply(qsizetype chars)
{
    QString s = QStringLiteral("# 快速排序详解\n\n");
    for (int i = 1; s.size() < chars; ++i)
        s += section(i);
    return s + QStringLiteral("> 小结：试试 #换个基准# 看看效果。\n");
}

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

void perUpdate(const char *name, const QString &text)
{
    Durations::markdownFrame = std::chrono::milliseconds(0);
    MarkDownView view{QString()};
    view.resize(kWidth, 400);
    view.show();
    std::vector<double> costs;
    auto *rng = QRandomGenerator::global();
    for (qsizetype at = 0; at < text.size();) {
        at = qMin(text.size(), at + 2 + qsizetype(rng->bounded(5)));
        const double start = threadCpuMs();
        view.setText(text.left(at));
        view.flush();
        view.resize(kWidth, view.heightForWidth(kWidth));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The list shows the tail of a long reply: paint what a window of it would show.
        view.repaint(QRect(0, qMax(0, view.height() - kViewport), kWidth, kViewport));
        // What the event loop would deliver next; left queued, the queue itself would grow
        // into the cost measured.
        QCoreApplication::sendPostedEvents();
        costs.push_back(threadCpuMs() - start);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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

// The longest time between the event loop waking and blocking again.
class BusyProbe
{
public:
    BusyProbe()
    {
        auto *dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { m_awake.start(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
            if (m_awake.isValid())
                longest = std::max(longest, double(m_awake.nsecsElapsed()) / 1e6);
        });
    }
    double longest = 0;

private:
    QElapsedTimer m_awake;
};

void streamed(const char *name, const QString &text, qsizetype chunk)
{
    const double rssBefore = rssMb();
    // In a window of the list's size, scrolled to the end, as the message list shows it.
    QScrollArea list;
    list.setWidgetResizable(true);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.resize(kWidth, kViewport);
    auto *view = new MarkDownView(QString());
    list.setWidget(view);
    list.show();
    QString shown;
    QTimer feed;
    feed.setInterval(1);
    qsizetype at = 0;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        at = qMin(text.size(), at + chunk);
        shown = text.left(at);
        view->setText(shown);
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        if (at == text.size()) {
            feed.stop();
            QTimer::singleShot(100, qApp, &QCoreApplication::quit);
        }
    });
    BusyProbe probe;
    QElapsedTimer wall;
    wall.start();
    feed.start();
    QCoreApplication::exec();
    std::printf("%s: %.1f MB streamed in %.1f s, longest busy stretch %.1f ms, RSS %.0f MB (%.0f MB before)\n", name,
                double(text.toUtf8().size()) / 1e6, double(wall.elapsed()) / 1e3, probe.longest, rssMb(), rssBefore);
}

void inlineHeavy(const char *name, const QString &piece, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += piece.arg(i);
    QElapsedTimer timer;
    timer.start();
    MarkDownView view(text);
    view.resize(kWidth, view.heightForWidth(kWidth));
    std::printf("%s: %.1f ms to render and lay out\n", name, double(timer.nsecsElapsed()) / 1e6);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Rows to run (all when none is named): 20k 100k anchors 1mb 10mb
    QStringList rows = app.arguments().mid(1);
    const auto wanted = [&](const char *row) { return rows.isEmpty() || rows.contains(QLatin1String(row)); };
    if (wanted("20k"))
        perUpdate("reply of 20k", reply(20'000));
    if (wanted("100k"))
        perUpdate("reply of 100k", reply(100'000));
    if (wanted("anchors")) {
        inlineHeavy("4,000 links in one paragraph", QStringLiteral("[链接%1](https://example.com/%1) "), 4000);
        inlineHeavy("4,000 tags in one paragraph", QStringLiteral("#标签%1# "), 4000);
        inlineHeavy("20,000 tags in one reply", QStringLiteral("#标签%1# "), 20000);
    }
    if (wanted("1mb")) {
        QString lines;
        while (lines.toUtf8().size() < 1'000'000)
            lines += reply(20'000);
        streamed("1 MB reply, many lines", lines, 1'000);
    }
    // Seven characters of three UTF-8 bytes each.
    if (wanted("10mb"))
        streamed("10 MB reply, one line", QStringLiteral("一行很长的文字").repeated(10'000'000 / 21), 10'000);
    return 0;
}
