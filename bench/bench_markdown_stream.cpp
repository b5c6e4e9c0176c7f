// A ~20 KB reply (paragraphs, lists, a table, two code blocks) fed token by token into one
// markdown view. Each update renders at once (no frame coalescing), lays the view out and
// paints its last 800 px, as the message list following the reply would. Reports the UI thread's CPU time per update over
// the first and the last 10% of the updates: it must stay bounded as the reply grows.
#include "base/durations.h"
#include "ui/markdown/markdown_view.h"

#include <QApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <time.h>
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

QString section(int i)
{
    QString s = QStringLiteral("## 第 %1 节：要点\n\n").arg(i);
    s += QStringLiteral("这一节讲的是**第 %1 个**问题。快速排序先选基准，再把数组分成两部分，"
                        "小的放左边、大的放右边，然后分别递归处理，参见 [资料](https://example.com/%1) 和 `partition()`。\n\n")
             .arg(i);
    s += QStringLiteral("- 选择基准：取中间的元素\n- 分区：双指针从两端向中间扫描\n- 递归：对左右两部分重复\n\n");
    s += QStringLiteral("1. 时间复杂度平均为 O(n log n)\n2. 最坏情况为 O(n²)\n3. 空间复杂度 O(log n)\n\n");
    return s;
}

QString reply()
{
    QString s = QStringLiteral("# 快速排序详解\n\n");
    for (int i = 1; i <= 40; ++i) {
        s += section(i);
        if (i == 4)
            s += QStringLiteral("| 算法 | 平均 | 最坏 | 稳定 |\n|:--|:-:|:-:|--:|\n| 快速排序 | O(n log n) | O(n²) | 否 |\n"
                                "| 归并排序 | O(n log n) | O(n log n) | 是 |\n| 堆排序 | O(n log n) | O(n log n) | 否 |\n\n");
        if (i == 10 || i == 30)
            s += QStringLiteral("```java\npublic class QuickSort {\n    public static void sort(int[] a, int lo, int hi) {\n"
                                "        if (lo >= hi) return; // 结束\n        int p = partition(a, lo, hi);\n"
                                "        sort(a, lo, p - 1);\n        sort(a, p + 1, hi);\n    }\n}\n```\n\n");
    }
    s += QStringLiteral("> 小结：试试 #换个基准# 看看效果。\n");
    return s;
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
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Durations::markdownFrame = std::chrono::milliseconds(0);
    const QString text = reply();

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
        costs.push_back(threadCpuMs() - start);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const size_t window = std::max<size_t>(1, costs.size() / 10);
    const Window early = summarize({costs.begin(), costs.begin() + long(window)});
    const Window late = summarize({costs.end() - long(window), costs.end()});
    std::printf("reply: %lld characters (%lld bytes UTF-8), %zu updates, %zu top-level blocks\n",
                (long long)text.size(), (long long)text.toUtf8().size(), costs.size(), view.blockWidgets().size());
    std::printf("%-22s %10s %10s %10s\n", "CPU ms per update", "mean", "median", "max");
    std::printf("%-22s %10.3f %10.3f %10.3f\n", "first 10% of updates", early.mean, early.median, early.max);
    std::printf("%-22s %10.3f %10.3f %10.3f\n", "last 10% of updates", late.mean, late.median, late.max);
    return 0;
}
