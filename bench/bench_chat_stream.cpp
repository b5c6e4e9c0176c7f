// A 20,000-token reply streamed from a local socket through the chat controller into the
// message model. Reports the UI thread's CPU time per token over the first and the last
// 1,000 tokens; appending must stay as cheap at the end as at the start.
#include "chat/chat_world.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <time.h>

namespace {
// The reply's length in tokens, and how many tokens each measured window spans at its start and at
// its end.
constexpr int kTokens = 20'000;
constexpr int kWindow = 1'000;

// The CPU time only the calling thread has used, in milliseconds, so the server thread's work is
// not counted.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Answers every request with the streamed reply, one chunk a line, on its own thread so
// that writing costs the measured thread nothing.
class StreamServer : public QTcpServer
{
public:
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                      "Connection: close\r\n\r\n";
    std::vector<QByteArray> lines;

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Answers only once the request's headers have arrived (a blank line, CRLF CRLF), and
            // only once per socket, since readyRead can fire again after the answer is written.
            if (!socket->readAll().contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            socket->write(head);
            for (const QByteArray &line : lines)
                socket->write(QByteArray::number(line.size(), 16) + "\r\n" + line + "\r\n");
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        });
        // Each socket deletes itself once the client hangs up.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ChatWorld w;

    QThread serverThread;
    auto *server = new StreamServer;
    for (int i = 0; i < kTokens; ++i)
        server->lines.push_back(QByteArray::fromStdString(tokenLine("词" + std::to_string(i % 10) + " ").dump()) + "\n");
    // Listens before the move, so the port can be read right away and handed to the client.
    server->listen(QHostAddress::LocalHost);
    const quint16 port = server->serverPort();
    // After the move, incomingConnection and the writing run on serverThread, not on the measured
    // thread.
    server->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
    serverThread.start();
    w.fs.pointAiAt(QStringLiteral("http://127.0.0.1:%1").arg(port));

    auto chat = std::make_shared<AiAssistantChatListItem>();
    chat->id = 1;
    chat->title = QStringLiteral("已有标题");
    w.app->curChat.set(chat);

    int tokens = 0;
    qsizetype shownChars = 0;
    double startMs = 0, firstWindow = 0, lastWindowStart = 0, lastWindow = 0;
    // Counts a token for each change in the length of the front message's text. The user's own
    // message and updates that leave the length unchanged are skipped.
    w.chat->msgList.listen(w.chat, [&] {
        const auto &list = *w.chat->msgList();
        if (list.empty() || list.front()->isMe || list.front()->text.size() == shownChars)
            return;
        shownChars = list.front()->text.size();
        ++tokens;
        const double now = threadCpuMs();
        // The first window runs from token 1 to token 1001, and the last from token 19,000 to
        // token 20,000.
        if (tokens == 1)
            startMs = now;
        else if (tokens == kWindow + 1)
            firstWindow = now - startMs;
        else if (tokens == kTokens - kWindow)
            lastWindowStart = now;
        else if (tokens == kTokens)
            lastWindow = now - lastWindowStart;
    });
    w.chat->sendRequestMsg(QStringLiteral("写一篇很长的文章"));
    while (w.chat->chatStatus() != ChatStatusType::IDLE)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    serverThread.quit();
    serverThread.wait();

    // The windows are in milliseconds, so 50 ms over 1,000 tokens gives 50 µs per token.
    const double startPerToken = firstWindow / kWindow * 1000.0;
    const double endPerToken = lastWindow / (kWindow - 1) * 1000.0;
    std::printf("tokens received: %d (text %lld chars)\n", tokens,
                qlonglong(w.msgs().empty() ? 0 : w.msgs().front()->text.size()));
    std::printf("UI-thread CPU per token, first %d: %.2f us\n", kWindow, startPerToken);
    std::printf("UI-thread CPU per token, last %d:  %.2f us\n", kWindow, endPerToken);
    // The ratio prints as 0 when the first window was never reached.
    std::printf("end / start: %.2f (target <= 1.5)\n", startPerToken > 0 ? endPerToken / startPerToken : 0.0);
    return 0;
}
