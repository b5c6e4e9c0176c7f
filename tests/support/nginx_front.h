#pragma once

#include "test_certificates.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// A real HTTP/2 front end as production has one: nginx from the distribution on 127.0.0.1,
// TLS with the tests' certificate for 127.0.0.1 (trusted while it lives), proxying to plain
// local servers without buffering their answers. Paths under a route's prefix go to its
// server, the rest to the default one. It runs as this user with its own prefix,
// configuration, pid and logs in a temporary directory; `error()` says why it did not start.
class NginxFront
{
public:
    struct Route {
        QByteArray prefix;
        quint16 port = 0;
    };

    explicit NginxFront(quint16 defaultPort, const QList<Route> &routes = {})
    {
        m_saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trust = m_saved;
        trust.setCaCertificates({QSslCertificate(TestCertificates::ca)});
        QSslConfiguration::setDefaultConfiguration(trust);
        QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"));
        if (nginx.isEmpty()) // sbin is not on every user's path
            nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
        if (nginx.isEmpty()) {
            m_error = QStringLiteral("nginx is not installed");
            return;
        }
        if (!m_dir.isValid() || !write("cert.pem", TestCertificates::localhost) || !write("key.pem", TestCertificates::serverKey)) {
            m_error = QStringLiteral("cannot write nginx's files");
            return;
        }
        // A free port may be taken between the probe and nginx's bind: a few tries.
        for (int attempt = 0; attempt < 3 && !m_started; ++attempt)
            m_started = start(nginx, defaultPort, routes);
    }
    ~NginxFront()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
        QSslConfiguration::setDefaultConfiguration(m_saved);
    }
    NginxFront(const NginxFront &) = delete;
    NginxFront &operator=(const NginxFront &) = delete;

    bool started() const { return m_started; }
    QString error() const { return m_error; }
    QString origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }

    // One line a request nginx has finished: "<protocol> <method> <path>", e.g.
    // "HTTP/2.0 POST /api/v1/chat/send-msg/".
    QStringList accessLog() const
    {
        QFile log(m_dir.filePath(QStringLiteral("access.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    bool write(const char *name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray location(const QByteArray &prefix, quint16 port)
    {
        return "    location " + prefix + " {\n"
               "      proxy_pass http://127.0.0.1:" + QByteArray::number(port) + ";\n"
               "      proxy_http_version 1.1;\n"
               "      proxy_set_header Connection \"\";\n"
               "      proxy_buffering off;\n"
               "      proxy_read_timeout 600s;\n"
               "    }\n";
    }

    bool start(const QString &nginx, quint16 defaultPort, const QList<Route> &routes)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        const QByteArray dir = m_dir.path().toUtf8();
        QByteArray locations = location("/", defaultPort);
        for (const Route &route : routes)
            locations += location(route.prefix, route.port);
        const QByteArray conf = "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                                "pid " + dir + "/nginx.pid;\nerror_log " + dir + "/error.log;\n"
                                "events { worker_connections 256; }\n"
                                "http {\n"
                                "  log_format protocol '$server_protocol $request_method $uri';\n"
                                "  access_log " + dir + "/access.log protocol;\n"
                                "  client_body_temp_path " + dir + "/body;\n  proxy_temp_path " + dir + "/proxy;\n"
                                "  fastcgi_temp_path " + dir + "/fastcgi;\n  uwsgi_temp_path " + dir + "/uwsgi;\n"
                                "  scgi_temp_path " + dir + "/scgi;\n"
                                "  server {\n"
                                "    listen 127.0.0.1:" + QByteArray::number(m_port) + " ssl http2;\n"
                                "    ssl_certificate " + dir + "/cert.pem;\n    ssl_certificate_key " + dir + "/key.pem;\n"
                                + locations + "  }\n}\n";
        if (!write("nginx.conf", conf)) {
            m_error = QStringLiteral("cannot write nginx.conf");
            return false;
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(nginx, {QStringLiteral("-p"), m_dir.path(), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("nginx.conf")),
                                QStringLiteral("-e"), m_dir.filePath(QStringLiteral("error.log"))});
        // Up once it takes connections; gone when it failed (a port taken, a bad set-up).
        const QDeadlineTimer deadline(10'000);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            m_process.waitForFinished(50);
        }
        QFile log(m_dir.filePath(QStringLiteral("error.log")));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("nginx did not start: ") + QString::fromLocal8Bit(m_process.readAll() + log.readAll()).trimmed();
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QSslConfiguration m_saved;
    quint16 m_port = 0;
    bool m_started = false;
    QString m_error;
};
