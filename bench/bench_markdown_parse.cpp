// Markdown parsing of hostile text, one row per case: the library's pathological inputs at
// their own sizes, those of the #tag# syntax, and deep nesting of each inline container.
// Each row prints parseMarkdown's time (the parse, collapsing what is nested too deep and
// converting the tree) beside the library's own parse of the same text with the same
// extensions; the median of three. parseMarkdown must stay within twice the library.
//   bench_markdown_parse [name…]   (every row when none is named; a name picks the rows it
//   is part of)
#include "ui/markdown/markdown_tree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {
QString repeated(QStringView piece, int n) { return piece.toString().repeated(n); }

// `open` n times, `middle`, `close` n times.
QString nested(QStringView open, QStringView middle, QStringView close, int n)
{
    return repeated(open, n) + middle.toString() + repeated(close, n);
}

std::vector<std::pair<QString, QString>> cases()
{
    QString lists;
    for (int i = 0; i < 1'000; ++i)
        lists += QString(2 * i, u' ') + QStringLiteral("* a\n");
    QString backticks;
    for (int i = 1; i < 5'000; ++i)
        backticks += u'e' + QString(i, u'`');
    return {
        {"nested strong emph x65000", nested(u"*a **a ", u"b", u" a** a*", 65'000)},
        {"emph closers without openers x65000", repeated(u"a_ ", 65'000)},
        {"emph openers without closers x65000", repeated(u"_a ", 65'000)},
        {"link closers without openers x65000", repeated(u"a]", 65'000)},
        {"link openers without closers x65000", repeated(u"[a", 65'000)},
        {"mismatched openers and closers x50000", repeated(u"*a_ ", 50'000)},
        {"openers and closers multiple of 3 x50000", QStringLiteral("a**b") + repeated(u"c* ", 50'000)},
        {"link openers and emph closers x50000", repeated(u"[ a_", 50'000)},
        {"pattern [ (]( x80000", repeated(u"[ (](", 80'000)},
        {"nested brackets x50000", nested(u"[", u"a", u"]", 50'000)},
        {"nested block quotes x50000", repeated(u"> ", 50'000) + u'a'},
        {"deeply nested lists x1000", lists},
        {"backticks x5000", backticks},
        {"unclosed links A x30000", repeated(u"[a](<b", 30'000)},
        {"unclosed links B x30000", repeated(u"[a](b", 30'000)},
        {"tables x30000", repeated(u"aaa\rbbb\n-\v\n", 30'000)},
        {"many tags x65000", repeated(u"#标签# ", 65'000)},
        {"unclosed tags x65000", repeated(u"a #b ", 65'000)},
        {"tag never closed x65000", u'#' + repeated(u"a ", 65'000)},
        {"nested emphasis x2000", nested(u"*a **a ", u"b", u" a** a*", 2'000)},
        {"nested emphasis x8000", nested(u"*a **a ", u"b", u" a** a*", 8'000)},
        {"nested image links x20000", nested(u"![a ", u"b", u"](u)", 20'000)},
        {"nested strikethrough x20000", nested(u"~~a ", u"b", u" a~~", 20'000)},
    };
}

double medianMs(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList wanted = app.arguments().mid(1);
    bool allWithin = true;
    std::printf("%-42s %9s %12s %12s %7s\n", "case", "chars", "library ms", "ours ms", "ratio");
    for (const auto &entry : cases()) {
        const QString &name = entry.first;
        const QString &text = entry.second;
        if (!wanted.isEmpty() && std::none_of(wanted.begin(), wanted.end(), [&](const QString &w) { return name.contains(w); }))
            continue;
        const QByteArray utf8 = text.toUtf8();
        const double library = medianMs([&] { parseCmark(utf8); });
        const double ours = medianMs([&] { parseMarkdown(text); });
        const double ratio = ours / std::max(library, 0.001);
        const bool within = ratio <= 2.0;
        allWithin = allWithin && within;
        std::printf("%-42s %9lld %12.2f %12.2f %6.2fx%s\n", qPrintable(name), qlonglong(text.size()), library, ours, ratio,
                    within ? "" : "  over 2x");
        std::fflush(stdout);
    }
    return allWithin ? 0 : 1;
}
