#pragma once

#include "devserver/fault_server.h"

#include <QCoreApplication>
#include <QThread>

// A fault server in a thread of its own, so it writes as fast as the client reads while the
// test's thread runs the app.
class FaultThread
{
public:
    explicit FaultThread(devserver::FaultServer::Fault fault, const std::function<void(devserver::FaultServer &)> &setUp = {})
        : m_server(fault)
    {
        if (setUp)
            setUp(m_server);
        m_server.listenLocal();
        m_thread.start();
        m_server.moveToThread(&m_thread);
    }
    ~FaultThread()
    {
        QMetaObject::invokeMethod(&m_server, [this] {
            for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
                socket->abort();
            m_server.close();
            m_server.moveToThread(QCoreApplication::instance()->thread());
        }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    FaultThread(const FaultThread &) = delete;
    FaultThread &operator=(const FaultThread &) = delete;

    QString origin() const { return m_server.origin(); }
    quint16 port() const { return m_server.serverPort(); }
    qint64 sentBytes() const { return m_server.sentBytes(); }

private:
    devserver::FaultServer m_server;
    QThread m_thread;
};
