#pragma once

#include "devserver/dev_reply.h"
#include "devserver/http_server_adapter.h"

#include <QHash>
#include <QSet>

#include <deque>
#include <functional>

namespace devserver {
class PendingReply;

// One server of the local service on 127.0.0.1.
//
// Answers come from a route table: model handlers (`route`, patterns with "*" for one path
// segment) answer from data; scripted replies (`script`, `scriptOnce`, exact paths, any
// method) win over them, so a test overrides one endpoint and keeps the model for the
// rest. Unmatched paths get 404. Every request is recorded before it is answered.
class DevServer : public HttpServerAdapter
{
    Q_OBJECT
public:
    using Handler = std::function<Reply(const DevRequest &)>;

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listenLocal(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString origin() const;

    void route(const QByteArray &method, const QString &pattern, Handler handler);
    // Every later request to `path` gets `reply`, until clearScripts.
    void script(const QString &path, Reply reply);
    // The next request to `path` gets `reply` (queued ones go first, in order).
    void scriptOnce(const QString &path, Reply reply);
    void clearScripts();

    const std::vector<DevRequest> &requests() const { return m_requests; }
    // The recorded requests to `path`.
    std::vector<DevRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Forgets the recorded requests to `path` (a test's marker requests).
    void forgetRequestsTo(const QString &path);
    // Answers still being written or held back (never-answered ones included).
    int pendingCount() const;

signals:
    void requestReceived(const QString &path);
    // A client closed its connection before its answer was complete.
    void answerAbandoned(const QString &path);

protected:
    void answer(const QHttpServerRequest &request, HttpAnswer answer, QTcpSocket *socket) override;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    friend class PendingReply;
    Reply answerFor(DevRequest &request);

    quint16 m_port = 0;
    std::vector<Route> m_routes;
    QHash<QString, std::deque<Reply>> m_once;
    QHash<QString, Reply> m_scripts;
    std::vector<DevRequest> m_requests;
    QSet<PendingReply *> m_pending;
};
} // namespace devserver
