/*
 * Wraps a local devserver::DevServer that starts listening when the object is built. serve scripts
 * a raw reply for a path, url joins the server's origin with that path, and hits counts the
 * requests recorded for it. servePng supplies a PNG body it encodes in memory.
 */
#pragma once

#include "devserver/dev_server.h"

#include <QBuffer>
#include <QColor>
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

    LoopbackFiles() { m_server.listenLocal(); }

    // A port of 0 counts as not listening.
    bool isListening() const { return m_server.port() != 0; }
    void serve(const QString &path, const File &file)
    {
        m_server.script(path, devserver::Reply::raw(file.status, file.type, file.body));
    }
    void servePng(const QString &path, QSize size = {8, 6}, QColor color = Qt::red)
    {
        serve(path, {200, "image/png", png(size, color)});
    }
    QString url(const QString &path) const { return m_server.origin() + path; }
    int hits(const QString &path) const { return int(m_server.requestsTo(path).size()); }

    // ARGB32 keeps the alpha channel, so a translucent colour stays translucent in the PNG.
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
    devserver::DevServer m_server;
};
