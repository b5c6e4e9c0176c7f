// The question bubble of a long history message: UI-thread time to build, lay out and show
// one bubble of 20,000 characters without spaces, and of the same length with spaces.
#include "chat/view/chat_msg_widget.h"
#include "chat/view/chat_user_msg_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kLength = 20'000;
constexpr int kRounds = 7;

// Milliseconds for one bubble shown in a window 900 px wide, then widened once.
double bubbleMs(const QString &text)
{
    QWidget window;
    window.resize(900, 700);
    auto *column = new QVBoxLayout(&window);
    window.show();
    QApplication::processEvents();
    const ChatMsgCallbacks callbacks;
    auto message = std::make_shared<ChatMsgModel>(ChatMsgModel{.msgId = 1, .text = text, .isMe = true});
    QElapsedTimer timer;
    timer.start();
    auto *view = new ChatUserMsgView(message, callbacks, &window);
    column->addWidget(view);
    view->render(ChatMsgState{});
    QApplication::processEvents();
    window.resize(1200, 700);
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

double medianMs(const QString &text)
{
    std::vector<double> runs;
    for (int i = 0; i < kRounds; ++i)
        runs.push_back(bubbleMs(text));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString unbroken(kLength, QLatin1Char('a'));
    QString spaced = unbroken;
    for (int i = 7; i < kLength; i += 8)
        spaced[i] = QLatin1Char(' ');
    std::printf("question bubble, 20,000 characters without spaces: %.0f ms\n", medianMs(unbroken));
    std::printf("question bubble, 20,000 characters with spaces: %.0f ms\n", medianMs(spaced));
    return 0;
}
