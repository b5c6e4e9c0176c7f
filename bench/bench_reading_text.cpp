// What a screen reader's first question about a reply costs the UI thread: the reading text of
// the reply's parsed blocks (markdown_reading_text.h), made when asked, per reply size up to the
// most a view shows. Also the parse the view already did, for scale; the median of five.
//   bench_reading_text
#include "long_reply.h"

#include "ui/markdown/markdown_reading_text.h"
#include "ui/markdown/markdown_tree.h"
#include "ui/markdown/markdown_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {
template <typename F> double medianMs(F &&run)
{
    std::array<double, 5> times{};
    for (double &t : times) {
        QElapsedTimer timer;
        timer.start();
        run();
        t = double(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%-12s %12s %12s %10s\n", "reply chars", "reading ms", "parse ms", "read chars");
    for (const qsizetype chars : {qsizetype(4'000), qsizetype(20'000), qsizetype(100'000), MarkDownView::shownLimit}) {
        const QString reply = bench::longReply(chars).left(chars);
        const MdNode document = parseMarkdown(reply);
        QString read;
        const double reading = medianMs([&] { read = markdownReadingText(document.children); });
        const double parse = medianMs([&] { (void)parseMarkdown(reply); });
        std::printf("%-12lld %12.2f %12.2f %10lld\n", static_cast<long long>(chars), reading, parse,
                    static_cast<long long>(read.size()));
    }
    return 0;
}
