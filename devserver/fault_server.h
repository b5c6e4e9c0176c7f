#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace devserver {

// Transport faults an HTTP server library will not produce, on 127.0.0.1. The bodies are
// the partial body's lines ("\n" each), one chunk a line where chunked.
class FaultServer : public QTcpServer
{
    Q_OBJECT
public:
    enum class Fault {
        neverAnswer,     // reads the request, never writes
        dropMidBody,     // a head promising more body than is sent, then the connection closes
        garbage,         // bytes that are not HTTP, then the connection closes
        closeAtOnce,     // closes as soon as the request arrived
        neverConnect,    // a full accept queue: connecting stays pending
        cutChunked,      // chunked, closed before its last chunk
        badChunk,        // the same, then a chunk whose size is no number
        cutInsideChunk,  // chunked, closed inside a chunk that promised more
        untilClose,      // neither length nor chunks: the close ends the body
        interimHead,     // a "100 Continue" head, then the body chunked and whole
        earlyHints,      // a "103 Early Hints" head, then the body chunked and whole
        splitChunkEnds,  // chunked and whole, every "\r" and "\n" after a chunk's data in writes of their own
        chunkExtensions, // chunked and whole, every size line with an extension
        paced,           // chunked, what `setPaced` makes, written as fast as the client reads it
    };

    explicit FaultServer(Fault fault, QObject *parent = nullptr);

    quint16 listenLocal();
    // "http://127.0.0.1:<port>"
    QString origin() const;
    // The body bytes sent before dropping (dropMidBody), and the lines of the other bodies.
    void setPartialBody(const QByteArray &bytes) { m_partial = bytes; }
    // paced: the body's next bytes, asked for whenever little is left unsent; empty ends the
    // body. Each piece goes out in chunks of at most `chunkBytes`.
    void setPaced(std::function<QByteArray()> next, qsizetype chunkBytes = 64 * 1024)
    {
        m_next = std::move(next);
        m_chunkBytes = chunkBytes;
    }
    // The answer is written this long after the request arrived.
    void setAnswerDelay(std::chrono::milliseconds delay) { m_answerDelay = delay; }
    // Requests to other paths than `faultPath` are relayed to the plain HTTP server on
    // `port` (one request a connection), so the fault and a real service share one origin.
    void setRelay(const QByteArray &faultPath, quint16 port)
    {
        m_faultPath = faultPath;
        m_relayPort = port;
    }
    int connectionCount() const { return m_connections; }
    // Requests answered with the fault (relayed ones not counted).
    int requestCount() const { return m_requests; }
    // Body bytes written towards the client so far, the last piece or so of them still
    // waiting in this side's socket (paced); may be read from another thread.
    qint64 sentBytes() const { return m_sent; }

    // A local port nothing listens on: connecting to it is refused.
    static quint16 refusedPort();

signals:
    void requestArrived();

private:
    void onConnection();
    void answer(QTcpSocket *socket);
    void writePaced(QTcpSocket *socket);
    void relay(QTcpSocket *socket, QByteArray request);

    Fault m_fault;
    QByteArray m_partial;
    std::function<QByteArray()> m_next;
    qsizetype m_chunkBytes = 64 * 1024;
    std::atomic<qint64> m_sent = 0;
    int m_connections = 0;
    int m_requests = 0;
    std::chrono::milliseconds m_answerDelay{0};
    QByteArray m_faultPath;
    quint16 m_relayPort = 0;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};
} // namespace devserver
