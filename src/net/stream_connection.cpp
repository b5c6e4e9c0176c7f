/*
 * Sends one HTTP/1.1 POST over a plain TCP or TLS socket and reads the response framing by hand,
 * reporting it as headArrived, bodyBytes and ended. post builds the whole request into m_request
 * and writes it once the socket is connected, or encrypted for https. Each arrival is appended to
 * m_buffer and fed to parse, a state machine over m_body that goes from the head through chunk
 * sizes, chunk data and chunk ends, or a content length, to done. finish is the only path to
 * ended: m_over guards it, so the socket is aborted and ended is emitted at most once.
 */
#include "net/stream_connection.h"

#include <QTcpSocket>

#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace {
// Far above any real head or chunk-size line.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr qsizetype kMaxSizeLineBytes = 1024;

// Shared by every framing fault: a bad chunk size, a non-empty line after chunk data, or an
// over-long unfinished line.
const QString kBadFraming = QStringLiteral("消息流的分块编码有误");
} // namespace

StreamConnection::StreamConnection(QObject *parent) : QObject(parent) {}

// abort sets m_over and disconnects the socket first, so nothing is emitted while the object is
// being destroyed.
StreamConnection::~StreamConnection() { abort(); }

void StreamConnection::post(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                            const QByteArray &body)
{
    const bool tls = url.scheme() == QLatin1String("https");
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    // The Host value drops any user info, so "u:p@h:8443" sends "h:8443".
    m_request = "POST " + target + " HTTP/1.1\r\nHost: "
                + url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toUtf8() + "\r\n";
    for (const auto &[name, value] : headers)
        m_request += name + ": " + value + "\r\n";
    // Content-Length is always sent, even 0. "Connection: close" makes the server's close the end
    // of a body that has neither a length nor chunks, which onClosed relies on.
    m_request += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;

#if QT_CONFIG(ssl)
    QTcpSocket *socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
#else
    QTcpSocket *socket = new QTcpSocket(this);
#endif
    m_socket = socket;
    connect(socket, &QAbstractSocket::readyRead, this, &StreamConnection::onReadable);
    connect(socket, &QAbstractSocket::disconnected, this, &StreamConnection::onClosed);
    // A remote close is left to onClosed, which judges it by the body state. Every other socket
    // error ends the exchange with the socket's text.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A close is judged by what the body had said of its end.
        if (error != QAbstractSocket::RemoteHostClosedError)
            finish(m_socket->errorString());
    });
    // An explicit port in the URL wins; otherwise 443 for https and 80 for anything else.
    const quint16 port = quint16(url.port(tls ? 443 : 80));
#if QT_CONFIG(ssl)
    if (tls) {
        auto *ssl = static_cast<QSslSocket *>(socket);
        // The request is written on encrypted rather than connected, so it goes out only after the
        // TLS handshake.
        connect(ssl, &QSslSocket::encrypted, this, [this] { m_socket->write(m_request); });
        ssl->connectToHostEncrypted(url.host(), port);
        return;
    }
#else
    if (tls) {
        // Queued, so ended arrives from the event loop after post has returned, never inside it.
        QMetaObject::invokeMethod(this, [this] { finish(QStringLiteral("不支持 https")); }, Qt::QueuedConnection);
        return;
    }
#endif
    connect(socket, &QAbstractSocket::connected, this, [this] { m_socket->write(m_request); });
    socket->connectToHost(url.host(), port);
}

void StreamConnection::abort()
{
    m_over = true;
    if (m_socket) {
        // Disconnected before abort, so the signals abort itself raises do not reach onClosed or
        // the error handler.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void StreamConnection::finish(const QString &error)
{
    if (m_over)
        return;
    abort();
    Q_EMIT ended(error);
}

void StreamConnection::onReadable()
{
    if (m_over)
        return;
    m_buffer += m_socket->readAll();
    parse();
}

void StreamConnection::onClosed()
{
    if (m_over)
        return;
    // Bytes still waiting in the socket are parsed first; they may complete the body before the
    // close is judged.
    m_buffer += m_socket->readAll();
    parse();
    if (m_over)
        return;
    // Only a body without a length or chunks ends with its connection.
    if (m_body == Body::untilClose)
        finish(QString());
    else
        finish(m_body == Body::head ? QStringLiteral("连接在响应头之前断开") : QStringLiteral("连接在消息流中途断开"));
}

bool StreamConnection::parseHead()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_buffer.size() > kMaxHeadBytes)
            finish(QStringLiteral("响应头过长"));
        return false;
    }
    // Splitting on '\n' leaves a '\r' on each line; the trims below remove it.
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    // The head and its four-byte blank line are removed, so m_buffer starts at the body.
    m_buffer.remove(0, end + 4);
    const QList<QByteArray> statusLine = lines.front().trimmed().split(' ');
    bool ok = false;
    // "HTTP/1.1 200 OK" gives 200. A first token not starting with "HTTP/1." or a second that is
    // no number leaves ok false.
    const int status = statusLine.size() >= 2 && statusLine.front().startsWith("HTTP/1.") ? statusLine[1].toInt(&ok) : 0;
    if (!ok) {
        finish(QStringLiteral("不是HTTP响应"));
        return false;
    }
    // m_body stays head, so the next loop turn parses the following head.
    if (status >= 100 && status <= 199)
        return true; // an interim head; the answer's own follows
    bool chunked = false;
    qint64 length = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            chunked = value.toLower().contains("chunked");
        else if (name == "content-length") {
            const qint64 n = value.toLongLong(&ok);
            // A negative or unreadable length counts as no length.
            length = ok && n >= 0 ? n : -1;
        }
    }
    // 204 and 304 never carry a body. Chunked beats any length. "Content-Length: 0" ends right
    // after headArrived, and no length at all reads until the close.
    const bool empty = status == 204 || status == 304 || (!chunked && length == 0);
    m_body = empty ? Body::done : chunked ? Body::chunkSize : length > 0 ? Body::length : Body::untilClose;
    m_left = length;
    Q_EMIT headArrived(status);
    // A headArrived slot may have called abort, so m_over is checked again.
    if (!m_over && m_body == Body::done)
        finish(QString());
    return !m_over;
}

std::optional<QByteArray> StreamConnection::takeLine(qsizetype longest)
{
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0) {
        if (m_buffer.size() > longest)
            finish(kBadFraming);
        return std::nullopt;
    }
    QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void StreamConnection::parse()
{
    while (!m_over) {
        switch (m_body) {
        case Body::head:
            if (!parseHead())
                return;
            break;
        case Body::chunkSize: {
            const std::optional<QByteArray> line = takeLine(kMaxSizeLineBytes);
            if (!line)
                return;
            // A chunk extension after ';' is ignored: "1a;x=y" gives 26 bytes.
            const qsizetype extension = line->indexOf(';');
            const QByteArray size = (extension < 0 ? *line : line->left(extension)).trimmed();
            bool ok = false;
            m_left = size.toLongLong(&ok, 16);
            if (!ok || m_left < 0) {
                finish(kBadFraming);
                return;
            }
            m_body = m_left == 0 ? Body::trailers : Body::chunkData;
            break;
        }
        case Body::chunkData:
        case Body::length: {
            if (m_buffer.isEmpty())
                return;
            // At most m_left bytes are taken. With m_left 10 and 25 buffered, 10 are emitted and
            // 15 stay for the chunk-end line.
            const QByteArray part = m_buffer.left(m_left);
            m_buffer.remove(0, part.size());
            m_left -= part.size();
            const bool whole = m_left == 0;
            if (whole)
                m_body = m_body == Body::length ? Body::done : Body::chunkEnd;
            Q_EMIT bodyBytes(part);
            if (whole && m_body == Body::done)
                finish(QString());
            break;
        }
        case Body::chunkEnd: {
            // The line after chunk data must be empty. A limit of 1 lets a lone "\r" wait for its
            // "\n".
            const std::optional<QByteArray> line = takeLine(1); // the break after the chunk
            if (!line)
                return;
            if (!line->isEmpty()) {
                finish(kBadFraming);
                return;
            }
            m_body = Body::chunkSize;
            break;
        }
        case Body::trailers: {
            const std::optional<QByteArray> line = takeLine(kMaxHeadBytes);
            if (!line)
                return;
            // Trailer lines are read and dropped until the empty line that ends the message.
            if (line->isEmpty())
                finish(QString());
            break;
        }
        case Body::untilClose:
            if (m_buffer.isEmpty())
                return;
            Q_EMIT bodyBytes(std::exchange(m_buffer, {}));
            break;
        case Body::done:
            return;
        }
    }
}
