/*
 * Connects QAbstractHttpServer to the single `answer` hook across two QtHttpServer APIs, chosen at
 * compile time. On Qt 6.8 and later, headers are gathered into QHttpHeaders and the responder
 * frames the body itself. On the older API, the status line, headers, Content-Length and chunk
 * framing are written by hand. Each request reaches `answer` with an HttpAnswer that owns the
 * moved-in responder and with its connection's socket. A single answer is either one writeWhole,
 * or beginChunks followed by writeChunk calls and then endChunks.
 */
#include "devserver/http_server_adapter.h"

#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTcpSocket>

namespace devserver {
namespace {
using Status = QHttpServerResponder::StatusCode;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Copies the pairs in order; append adds rather than replaces, so repeated header names are all
// kept.
QHttpHeaders httpHeaders(const HeaderList &headers)
{
    QHttpHeaders out;
    for (const auto &h : headers)
        out.append(h.first, h.second);
    return out;
}
#else
// Writes only the status line and the caller's headers; each caller then adds its own framing
// header and body.
void writeHead(QHttpServerResponder &responder, int status, const HeaderList &headers)
{
    responder.writeStatusLine(Status(status));
    for (const auto &h : headers)
        responder.writeHeader(h.first, h.second);
}
#endif
} // namespace

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void HttpAnswer::writeWhole(int status, const HeaderList &headers, const QByteArray &body)
{
    m_responder.write(body, httpHeaders(headers), Status(status));
}

void HttpAnswer::beginChunks(int status, const HeaderList &headers)
{
    m_responder.writeBeginChunked(httpHeaders(headers), Status(status));
}

void HttpAnswer::writeChunk(const QByteArray &bytes)
{
    if (!bytes.isEmpty())
        m_responder.writeChunk(bytes);
}

// Closes the chunked stream with no trailer headers.
void HttpAnswer::endChunks() { m_responder.writeEndChunked(QByteArray()); }

quint16 HttpServerAdapter::listenOn(const QHostAddress &address, quint16 port)
{
    auto *tcp = new QTcpServer(this);
    // If listen succeeds but bind fails, the deleted QTcpServer stops listening, and the caller
    // gets 0 as for any failure.
    if (!tcp->listen(address, port) || !bind(tcp)) {
        delete tcp;
        return 0;
    }
    // Asking for port 0 yields the port the system actually chose here.
    return tcp->serverPort();
}

HeaderList HttpServerAdapter::headersOf(const QHttpServerRequest &request)
{
    HeaderList out;
    const QHttpHeaders &headers = request.headers();
    for (qsizetype i = 0; i < headers.size(); ++i)
        out.append({QByteArray(headers.nameAt(i).data(), headers.nameAt(i).size()), headers.valueAt(i).toByteArray()});
    return out;
}

bool HttpServerAdapter::handleRequest(const QHttpServerRequest &request, QHttpServerResponder &responder)
{
    // The request does not name its connection; its peer does (the server's sockets are
    // its children or their children).
    QTcpSocket *socket = nullptr;
    // Sockets are matched by peer port and address, and the last match wins; returning false
    // leaves the request unhandled by this server.
    for (QTcpSocket *s : findChildren<QTcpSocket *>()) {
        if (s->peerPort() == request.remotePort() && s->peerAddress() == request.remoteAddress())
            socket = s;
    }
    if (!socket)
        return false;
    // The responder is moved into the answer, so the parameter must not be used after this call.
    answer(request, HttpAnswer(std::move(responder)), socket);
    return true;
}

void HttpServerAdapter::missingHandler(const QHttpServerRequest &, QHttpServerResponder &responder)
{
    HttpAnswer(std::move(responder)).writeWhole(404, {}, {});
}
#else
void HttpAnswer::writeWhole(int status, const HeaderList &headers, const QByteArray &body)
{
    writeHead(m_responder, status, headers);
    // Content-Length is the body's byte count; a 5-byte body sends "5", and an empty body sends
    // "0".
    m_responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    m_responder.writeBody(body);
}

void HttpAnswer::beginChunks(int status, const HeaderList &headers)
{
    writeHead(m_responder, status, headers);
    m_responder.writeHeader("Transfer-Encoding", "chunked");
    m_responder.writeBody(QByteArray());
}

void HttpAnswer::writeChunk(const QByteArray &bytes)
{
    if (!bytes.isEmpty())
        m_responder.writeBody(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
}

// The zero-length chunk and blank line end the body.
void HttpAnswer::endChunks() { m_responder.writeBody("0\r\n\r\n"); }

quint16 HttpServerAdapter::listenOn(const QHostAddress &address, quint16 port) { return listen(address, port); }

HeaderList HttpServerAdapter::headersOf(const QHttpServerRequest &request) { return request.headers(); }

bool HttpServerAdapter::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Builds the responder for this request's socket before handing both to `answer`.
    answer(request, HttpAnswer(makeResponder(request, socket)), socket);
    return true;
}

void HttpServerAdapter::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    HttpAnswer(makeResponder(request, socket)).writeWhole(404, {}, {});
}
#endif
} // namespace devserver
