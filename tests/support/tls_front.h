#pragma once

#include "test_certificates.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

// A TLS front end on 127.0.0.1 for a plain local server, as a real front end stands before
// the service: each connection is decrypted and relayed to `backendPort`. It serves the
// certificate it is given with the tests' one key.
class TlsFront
{
public:
    TlsFront(const QByteArray &certificate, quint16 backendPort) : m_backend(backendPort)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certificate));
        config.setPrivateKey(QSslKey(TestCertificates::serverKey, QSsl::Ec));
        m_server.setSslConfiguration(config);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] { relayNext(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    // "https://localhost:<port>"
    QString origin() const { return QStringLiteral("https://localhost:%1").arg(m_server.serverPort()); }

private:
    void relayNext()
    {
        while (auto *tls = qobject_cast<QSslSocket *>(m_server.nextPendingConnection())) {
            auto *plain = new QTcpSocket(tls);
            const auto pass = [](QTcpSocket *from, QTcpSocket *to) {
                QObject::connect(from, &QIODevice::readyRead, to, [from, to] { to->write(from->readAll()); });
            };
            pass(tls, plain);
            pass(plain, tls);
            QObject::connect(plain, &QTcpSocket::connected, tls, [tls, plain] { plain->write(tls->readAll()); });
            QObject::connect(plain, &QTcpSocket::disconnected, tls, [tls] { tls->disconnectFromHost(); });
            QObject::connect(tls, &QTcpSocket::disconnected, tls, &QObject::deleteLater);
            plain->connectToHost(QHostAddress::LocalHost, m_backend);
        }
    }

    QSslServer m_server;
    quint16 m_backend;
};
