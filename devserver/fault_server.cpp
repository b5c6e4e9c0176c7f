#include "devserver/fault_server.h"

#include <QPointer>
#include <QTimer>

namespace devserver {
namespace {
const QByteArray kChunkedHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";

// Little enough unsent that the client's reading, not this buffer, sets the pace.
constexpr qint64 kUnsentBytes = 64 * 1024;

QByteArray chunk(const QByteArray &data, const QByteArray &extension = {})
{
    return QByteArray::number(data.size(), 16) + extension + "\r\n" + data + "\r\n";
}

// A body cut inside a line keeps that line open: its last piece has no break.
QByteArrayList linesOf(const QByteArray &body)
{
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype end = body.indexOf('\n', start);
        const qsizetype next = end < 0 ? body.size() : end + 1;
        lines << body.sliced(start, next - start);
        start = next;
    }
    return lines;
}

// Each write on its own, flushed, a moment after the one before; then the close.
void writeApart(QTcpSocket *socket, QByteArrayList writes)
{
    if (writes.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(writes.takeFirst());
    socket->flush();
    QTimer::singleShot(2, socket, [socket, writes = std::move(writes)] { writeApart(socket, writes); });
}
} // namespace

FaultServer::FaultServer(Fault fault, QObject *parent)
    : QTcpServer(parent), m_fault(fault), m_partial(QByteArrayLiteral("{\"code\":200,\"msg\":\"ok\",\"da"))
{
    connect(this, &QTcpServer::newConnection, this, &FaultServer::onConnection);
}

quint16 FaultServer::listenLocal()
{
    if (m_fault != Fault::neverConnect) {
        listen(QHostAddress::LocalHost, 0);
        return serverPort();
    }
    // Nothing is accepted, so a few connections fill the kernel's queue and later
    // handshakes get no answer.
    setListenBacklogSize(0);
    listen(QHostAddress::LocalHost, 0);
    pauseAccepting();
    for (int i = 0; i < 4; ++i) {
        m_fillers.push_back(std::make_unique<QTcpSocket>());
        m_fillers.back()->connectToHost(QHostAddress::LocalHost, serverPort());
    }
    return serverPort();
}

QString FaultServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

quint16 FaultServer::refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void FaultServer::onConnection()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        ++m_connections;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            const qsizetype headEnd = request->indexOf("\r\n\r\n");
            if (headEnd < 0 || request->isEmpty())
                return;
            // The JSON body follows its head; it is not read, only waited for.
            const qsizetype length = request->toLower().indexOf("content-length:");
            const qsizetype bodyBytes = length < 0 ? 0 : request->mid(length + 15, 12).trimmed().split('\r')[0].toLongLong();
            if (request->size() < headEnd + 4 + bodyBytes)
                return;
            const QByteArray whole = std::exchange(*request, {});
            const QByteArray path = whole.left(whole.indexOf('\r')).split(' ').value(1);
            if (m_relayPort && !path.startsWith(m_faultPath)) {
                relay(socket, whole);
                return;
            }
            ++m_requests;
            Q_EMIT requestArrived();
            if (m_answerDelay.count() == 0) {
                answer(socket);
                return;
            }
            QTimer::singleShot(m_answerDelay, socket, [this, socket] { answer(socket); });
        });
    }
}

void FaultServer::answer(QTcpSocket *socket)
{
    QByteArray chunked = kChunkedHead;
    for (const QByteArray &line : linesOf(m_partial))
        chunked += chunk(line);
    switch (m_fault) {
    case Fault::neverAnswer:
        return;
    case Fault::dropMidBody:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(m_partial.size() + 100) + "\r\n\r\n" + m_partial);
        break;
    case Fault::cutChunked:
        socket->write(chunked);
        break;
    case Fault::badChunk:
        socket->write(chunked + "zz\r\n{\"code\":200}\n\r\n");
        break;
    case Fault::cutInsideChunk:
        socket->write(chunked + "64\r\n{\"code\":200,");
        break;
    case Fault::untilClose:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + m_partial);
        break;
    case Fault::interimHead:
        socket->write("HTTP/1.1 100 Continue\r\n\r\n" + chunked +
                      "0\r\n\r\n");
        break;
    case Fault::earlyHints:
        socket->write("HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n" + chunked +
                      "0\r\n\r\n");
        break;
    case Fault::chunkExtensions: {
        QByteArray body = kChunkedHead;
        for (const QByteArray &line : linesOf(m_partial))
            body += chunk(line, ";name=\"va;lue\"");
        socket->write(body + "0;last\r\n\r\n");
        break;
    }
    case Fault::splitChunkEnds: {
        QByteArrayList writes{kChunkedHead};
        for (const QByteArray &line : linesOf(m_partial))
            writes << QByteArray::number(line.size(), 16) + "\r\n" + line + '\r' << "\n";
        writes << "0\r\n\r\n";
        writeApart(socket, writes);
        return;
    }
    case Fault::paced:
        socket->write(kChunkedHead);
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { writePaced(socket); });
        writePaced(socket);
        return;
    case Fault::garbage:
        socket->write("\x01\x02 this is not http \xff\xfe\r\n\r\n");
        break;
    case Fault::closeAtOnce:
    case Fault::neverConnect:
        break;
    }
    socket->disconnectFromHost();
}

namespace {
// The body bytes the head of `answer` promises; -1 while the head is incomplete or has no length.
qsizetype promisedBody(const QByteArray &answer)
{
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    const qsizetype length = answer.left(headEnd).toLower().indexOf("content-length:");
    if (headEnd < 0 || length < 0)
        return -1;
    return answer.mid(length + 15, 12).trimmed().split('\r')[0].toLongLong();
}
} // namespace

// The request goes to the relay's server as it came; its answer comes back, and once it is
// whole the connection closes, so the client sends its next request on a new one.
void FaultServer::relay(QTcpSocket *socket, QByteArray request)
{
    QObject::disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    auto *backend = new QTcpSocket(socket);
    auto answered = std::make_shared<QByteArray>();
    connect(backend, &QTcpSocket::connected, socket, [backend, request] { backend->write(request); });
    connect(backend, &QTcpSocket::readyRead, socket, [socket, backend, answered] {
        const QByteArray bytes = backend->readAll();
        *answered += bytes;
        socket->write(bytes);
        const qsizetype body = promisedBody(*answered);
        if (body >= 0 && answered->size() >= answered->indexOf("\r\n\r\n") + 4 + body)
            socket->disconnectFromHost();
    });
    connect(backend, &QTcpSocket::disconnected, socket, [socket] { socket->disconnectFromHost(); });
    backend->connectToHost(QHostAddress::LocalHost, m_relayPort);
}

// One piece at a time, unflushed: the socket writes it when the loop turns and asks for the
// next with bytesWritten, so a slow piece goes out at once and the other side's events in
// this thread run between the pieces.
void FaultServer::writePaced(QTcpSocket *socket)
{
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kUnsentBytes) {
        const QByteArray piece = m_next();
        if (piece.isEmpty()) {
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        QByteArray out;
        out.reserve(piece.size() + piece.size() / m_chunkBytes * 8 + 16);
        for (qsizetype at = 0; at < piece.size(); at += m_chunkBytes)
            out += chunk(piece.mid(at, m_chunkBytes));
        m_sent += socket->write(out);
    }
}
} // namespace devserver
