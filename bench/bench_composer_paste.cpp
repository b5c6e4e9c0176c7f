// A paste of 30,000 characters into the chat page's composer (offscreen, 1280 x 800) with
// Ctrl+V, as a user pastes an article: one long line, and lines of a paragraph each. Reports
// the longest stretch the UI thread was busy without returning to the event loop, the paste,
// its layout and its paint included (goal: well under 100 ms); the median of five pastes.
//   bench_composer_paste
#include "bench_probes.h"

#include "base/durations.h"
#include "chat/chat_page.h"
#include "chat/view/chat_composer.h"
#include "chat/view/growing_text_edit.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "chat/view/new_pc_chat_view.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr qsizetype kPasted = 30'000;

QString article(qsizetype lineLength)
{
    const QString sentence = QStringLiteral("这是一段从别处复制来的很长的文字，里面有 English words 和数字 12345。");
    QString text;
    while (text.size() < kPasted) {
        text += sentence;
        if (lineLength > 0 && text.size() % lineLength < sentence.size())
            text += QLatin1Char('\n');
    }
    return text.left(kPasted);
}

// The longest busy stretch of a paste of `text` into `field`, until the loop is idle again.
double pasteOnce(GrowingTextEdit *field, const QString &text)
{
    field->clear();
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->setText(text);
    bench::StallProbe probe;
    QTimer::singleShot(20, field, [field] {
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    });
    QTimer::singleShot(600, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    if (field->toPlainText() != text)
        std::fprintf(stderr, "the paste did not arrive whole\n");
    return probe.longestMs();
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Durations::drawerSlide = Durations::ms(0);

    ChatWorld world;
    std::unique_ptr<ShellWindow> window;
    NewPcChatView *page = chat_page::openConversation(world, window);
    if (!page) {
        std::fprintf(stderr, "the conversation did not open\n");
        return 1;
    }
    GrowingTextEdit *field = page->pane()->composer()->textField();
    field->setFocus();
    QCoreApplication::processEvents();

    for (const auto &[name, lineLength] : {std::pair{"one line", qsizetype(0)}, std::pair{"lines of 300", qsizetype(300)}}) {
        const QString text = article(lineLength);
        std::vector<double> runs;
        for (int run = 0; run < 5; ++run)
            runs.push_back(pasteOnce(field, text));
        std::sort(runs.begin(), runs.end());
        std::printf("paste of %lld characters, %s: longest busy stretch %.1f ms (median of 5, max %.1f)\n",
                    (long long)text.size(), name, runs[2], runs.back());
        std::fflush(stdout);
    }
    return 0;
}
