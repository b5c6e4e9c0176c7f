#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QList>
#include <QPair>

class QTcpSocket;

namespace devserver {
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// QtHttpServer changed its API between the 6.4 preview and 6.8; everything that differs
// lives here, so the service and the tests' servers are written once.

// Writes one answer, whole or in chunks. Content-Length and Transfer-Encoding are its own.
class HttpAnswer
{
public:
    explicit HttpAnswer(QHttpServerResponder &&responder) : m_responder(std::move(responder)) {}

    void writeWhole(int status, const HeaderList &headers, const QByteArray &body);
    void beginChunks(int status, const HeaderList &headers);
    // An empty chunk would end the answer: it is skipped.
    void writeChunk(const QByteArray &bytes);
    void endChunks();

private:
    QHttpServerResponder m_responder;
};

// A server whose every request reaches `answer`, with the socket of its connection (whose
// `disconnected` tells that the client is gone).
class HttpServerAdapter : public QAbstractHttpServer
{
public:
    using QAbstractHttpServer::QAbstractHttpServer;

    // Listens on `address`; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listenOn(const QHostAddress &address, quint16 port);

    static HeaderList headersOf(const QHttpServerRequest &request);

protected:
    virtual void answer(const QHttpServerRequest &request, HttpAnswer answer, QTcpSocket *socket) = 0;

private:
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;
#elif QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    bool handleRequest(const QHttpServerRequest &request, QHttpServerResponder &responder) override;
    void missingHandler(const QHttpServerRequest &request, QHttpServerResponder &responder) override;
#else
#error "QtHttpServer 6.5 to 6.7 is not supported: build with Qt 6.4 or 6.8 and later"
#endif
};
} // namespace devserver
