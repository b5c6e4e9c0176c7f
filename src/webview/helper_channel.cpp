#include "webview/helper_channel.h"

#include "webview/web_view_protocol.h"

#include <QThread>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define fdopen _fdopen
#define read _read
#else
#include <unistd.h>
#endif

HelperChannel::HelperChannel()
{
    // Standard output becomes standard error for everyone else in the process.
    std::fflush(stdout);
    const int messages = dup(1);
    dup2(2, 1);
    m_out = messages >= 0 ? fdopen(messages, "wb") : nullptr;
#ifdef Q_OS_WIN
    _setmode(0, _O_BINARY);
#endif
}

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
            const auto got = read(0, buffer, sizeof buffer);
            if (got <= 0)
                break;
            bool valid = true;
            const bool fits = lines.feed(QByteArray(buffer, qsizetype(got)), [&](const QByteArray &line) {
                auto message = WebViewProtocol::decode(line);
                valid = valid && message;
                if (message)
                    QMetaObject::invokeMethod(this, [this, m = *message] { emit command(m); }, Qt::QueuedConnection);
            });
            if (!fits || !valid)
                break;
        }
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
    std::fflush(m_out);
}
