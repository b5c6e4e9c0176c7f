#include "devserver/fault_server.h"

#include <QTcpSocket>

namespace devserver {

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
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            Q_EMIT requestArrived();
            switch (m_fault) {
            case Fault::neverAnswer:
                return;
            case Fault::dropMidBody:
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(m_partial.size() + 100) + "\r\n\r\n" + m_partial);
                break;
            case Fault::cutChunked:
            case Fault::badChunk:
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
                for (const QByteArray &line : m_partial.split('\n')) {
                    if (!line.isEmpty())
                        socket->write(QByteArray::number(line.size() + 1, 16) + "\r\n" + line + "\n\r\n");
                }
                if (m_fault == Fault::badChunk)
                    socket->write("zz\r\n{\"code\":200}\n\r\n");
                break;
            case Fault::garbage:
                socket->write("\x01\x02 this is not http \xff\xfe\r\n\r\n");
                break;
            case Fault::closeAtOnce:
            case Fault::neverConnect:
                break;
            }
            socket->disconnectFromHost();
        });
    }
}
} // namespace devserver
