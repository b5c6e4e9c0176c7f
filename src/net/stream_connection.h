#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <optional>

class QTcpSocket;

// The streamed reply's one POST over its own HTTP/1.1 connection. Qt's access manager
// takes a chunked body that the connection cuts before its last chunk, or a chunk size
// that is no number, for a whole body; a reply read as it arrives must tell a broken body
// from a finished one, so this reads the framing itself. Each signal comes from the event
// loop; nothing comes after `abort` or after `ended`.
class StreamConnection : public QObject
{
    Q_OBJECT
public:
    explicit StreamConnection(QObject *parent = nullptr);
    ~StreamConnection() override;

    // Connects (TLS for https) and sends the request once connected.
    void post(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body);
    // Drops the connection; no signal follows.
    void abort();

signals:
    // The status line and headers have arrived.
    void headArrived(int status);
    // Body bytes as they arrive, the framing taken off.
    void bodyBytes(const QByteArray &bytes);
    // The exchange is over: `error` is empty when the body ended as its framing says, else
    // what broke it (no connection, a cut, a framing fault).
    void ended(const QString &error);

private:
    enum class Body { head, chunkSize, chunkData, chunkEnd, trailers, length, untilClose, done };

    void onReadable();
    void onClosed();
    void parse();
    bool parseHead();
    // One line ending at "\n" (a "\r" before it dropped) off the front of the buffer; none
    // while it is not whole, and a framing fault once the unfinished line is past `longest`.
    std::optional<QByteArray> takeLine(qsizetype longest);
    void finish(const QString &error);

    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_buffer;
    Body m_body = Body::head;
    qint64 m_left = 0; // bytes left in the chunk, or of the content length
    bool m_over = false;
};
