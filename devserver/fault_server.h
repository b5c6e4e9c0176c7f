#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace devserver {

// Transport faults an HTTP server library will not produce, on 127.0.0.1.
class FaultServer : public QTcpServer
{
    Q_OBJECT
public:
    enum class Fault {
        neverAnswer,  // reads the request, never writes
        dropMidBody,  // a head promising more body than is sent, then the connection closes
        garbage,      // bytes that are not HTTP, then the connection closes
        closeAtOnce,  // closes as soon as the request arrived
        neverConnect, // a full accept queue: connecting stays pending
        cutChunked,   // a chunked body, one chunk a line of the partial body, closed before its last chunk
        badChunk,     // the same, then a chunk whose size is no number
    };

    explicit FaultServer(Fault fault, QObject *parent = nullptr);

    quint16 listenLocal();
    // "http://127.0.0.1:<port>"
    QString origin() const;
    // The body bytes sent before dropping (dropMidBody, and line by line cutChunked, badChunk).
    void setPartialBody(const QByteArray &bytes) { m_partial = bytes; }
    int connectionCount() const { return m_connections; }

    // A local port nothing listens on: connecting to it is refused.
    static quint16 refusedPort();

signals:
    void requestArrived();

private:
    void onConnection();

    Fault m_fault;
    QByteArray m_partial;
    int m_connections = 0;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};
} // namespace devserver
