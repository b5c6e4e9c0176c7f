#pragma once

#include <QBuffer>
#include <QHash>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QImage>

// A loopback HTTP server of canned files: each path answers with its status, type
// and body, and every request is counted.
class LoopbackFiles
{
public:
    struct File {
        int status = 200;
        QByteArray type;
        QByteArray body;
    };

    LoopbackFiles()
    {
        m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            const QString path = request.url().path();
            ++m_hits[path];
            const auto it = m_files.constFind(path);
            if (it == m_files.constEnd()) {
                responder.write(QByteArray("not here"), QByteArray("text/plain"),
                                QHttpServerResponder::StatusCode::NotFound);
                return;
            }
            responder.write(it->body, it->type, QHttpServerResponder::StatusCode(it->status));
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_port != 0; }
    void serve(const QString &path, File file) { m_files.insert(path, std::move(file)); }
    void servePng(const QString &path, QSize size = {8, 6}, QColor color = Qt::red)
    {
        serve(path, {200, "image/png", png(size, color)});
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    int hits(const QString &path) const { return m_hits.value(path); }

    static QByteArray png(QSize size, QColor color)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QHash<QString, File> m_files;
    QHash<QString, int> m_hits;
};
