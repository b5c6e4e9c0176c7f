/*
 * Carries line-based protocol messages between this helper and the program over standard input and
 * output. The constructor takes output for messages and points the process's own stdout at stderr.
 * start() runs a reader thread that decodes input lines and queues each command onto this object's
 * thread, then queues ended once reading stops. send() encodes one event and flushes it at once.
 */
#include "webview/helper_channel.h"

#include "webview/web_view_protocol.h"

#include <QThread>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
// Standard output becomes standard error for everyone else in the process; the messages go
// to the copy.
std::FILE *takeStandardOutput()
{
    std::fflush(stdout);
#ifdef Q_OS_WIN
    // Puts standard input in binary mode on Windows so bytes arrive untranslated.
    _setmode(0, _O_BINARY);
    const int messages = _dup(1);
    _dup2(2, 1);
    return messages >= 0 ? _fdopen(messages, "wb") : nullptr;
#else
    const int messages = dup(1);
    // From here on, writes to stdout by any code go to stderr, leaving the duplicated descriptor
    // to messages alone.
    dup2(2, 1);
    return messages >= 0 ? fdopen(messages, "wb") : nullptr;
#endif
}

long long readInput(char *buffer, unsigned size)
{
#ifdef Q_OS_WIN
    return _read(0, buffer, size);
#else
    return read(0, buffer, size);
#endif
}
} // namespace

HelperChannel::HelperChannel() : m_out(takeStandardOutput()) {}

HelperChannel::~HelperChannel()
{
    if (m_out)
        std::fclose(m_out);
}

void HelperChannel::start()
{
    QThread *reader = QThread::create([this] {
        WebViewProtocol::LineReader lines;
        char buffer[64 * 1024];
        for (;;) {
            const long long got = readInput(buffer, sizeof buffer);
            // End of input or a read error stops the reader.
            if (got <= 0)
                break;
            bool valid = true;
            const bool fits = lines.feed(QByteArray(buffer, qsizetype(got)), [&](const QByteArray &line) {
                auto message = WebViewProtocol::decode(line);
                valid = valid && message;
                if (message)
                    QMetaObject::invokeMethod(this, [this, m = *message] { emit command(m); }, Qt::QueuedConnection);
            });
            // A false result from feed, or any line that fails to decode, ends reading for good.
            if (!fits || !valid)
                break;
        }
        // Queued, so ended arrives on this object's thread after the commands queued before it.
        QMetaObject::invokeMethod(this, &HelperChannel::ended, Qt::QueuedConnection);
    });
    // Not a child: a read that never returns must not hold up the process's end.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

void HelperChannel::send(const QJsonObject &event)
{
    if (!m_out)
        return;
    const QByteArray line = WebViewProtocol::encode(event);
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
    // Flushed per event so each line reaches the reader without waiting for the buffer to fill.
    std::fflush(m_out);
}
