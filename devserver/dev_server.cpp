/*
 * Records each incoming request and picks its answer. One-shot scripted replies are tried first,
 * then lasting scripts, then the first route whose method and segments match, and 404 otherwise.
 * Replies with no delay that are not streamed or held back are written at once. Any other reply
 * becomes a PendingReply, which is a child of the server and tracked in m_pending. It writes on
 * timers and deletes itself once it has finished or its client has disconnected.
 */
#include "devserver/dev_server.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace devserver {
namespace {
// The head of an answer, but for its length or chunking (the writer's own).
HeaderList headOf(const Reply &reply)
{
    // Content-Type comes first, then the reply's own headers in their order.
    HeaderList head{{"Content-Type", reply.contentType}};
    head.append(reply.headers);
    return head;
}

bool matches(const QStringList &pattern, const QStringList &segments, QStringList &captures)
{
    if (pattern.size() != segments.size())
        return false;
    QStringList caught;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1String("*"))
            caught << segments[i];
        else if (pattern[i] != segments[i])
            return false;
    }
    // Captures are only assigned on a match, so a failed route leaves them as they were.
    captures = caught;
    return true;
}
} // namespace

// An answer that is held back or written over time; it ends with its connection.
class PendingReply : public QObject
{
public:
    PendingReply(DevServer *server, HttpAnswer &&answer, QTcpSocket *socket, Reply reply, QString path)
        : QObject(server), m_server(server), m_answer(std::move(answer)), m_socket(socket),
          m_reply(std::move(reply)), m_path(std::move(path))
    {
        m_server->m_pending.insert(this);
        // A disconnect before the answer is done reports the path and ends this object.
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            Q_EMIT m_server->answerAbandoned(m_path);
            deleteLater();
        });
        // A never-answered reply starts no timer. It waits for the disconnect or for the server's
        // destructor.
        if (!m_reply.neverAnswer)
            QTimer::singleShot(m_reply.delay, this, [this] { writeStart(); });
    }
    ~PendingReply() override { m_server->m_pending.remove(this); }

private:
    // The QPointer turns null once the socket is deleted, so a gone socket counts as not alive.
    bool alive() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

    void writeStart()
    {
        if (!alive())
            return;
        if (!m_reply.streamed) {
            m_answer.writeWhole(m_reply.status, headOf(m_reply), m_reply.body);
            deleteLater();
            return;
        }
        m_answer.beginChunks(m_reply.status, headOf(m_reply));
        nextStep();
    }

    void nextStep()
    {
        // When the queued steps are used up, `more` is asked for one more; a nullopt from it ends
        // the stream.
        if (m_next >= m_reply.steps.size() && m_reply.more) {
            if (auto step = m_reply.more())
                m_reply.steps.push_back(std::move(*step));
        }
        if (m_next >= m_reply.steps.size()) {
            // With keepOpen, no end chunk is written and the object lives on until the client
            // disconnects.
            if (!m_reply.keepOpen) {
                m_answer.endChunks();
                deleteLater();
            }
            return;
        }
        const StreamStep &step = m_reply.steps[m_next];
        // The lambda looks the step up by index again instead of keeping `step`, since a later
        // push_back can move the vector's elements.
        QTimer::singleShot(step.pause, this, [this] {
            if (!alive())
                return;
            m_answer.writeChunk(m_reply.steps[m_next++].bytes);
            nextStep();
        });
    }

    DevServer *m_server;
    HttpAnswer m_answer;
    QPointer<QTcpSocket> m_socket;
    Reply m_reply;
    QString m_path;
    size_t m_next = 0;
};

DevServer::DevServer(QObject *parent) : HttpServerAdapter(parent) {}

DevServer::~DevServer()
{
    // Answers hold their sockets' requests; they go while the sockets are still there.
    const auto pending = m_pending;
    // The set is copied because each destructor removes itself from m_pending during the loop.
    qDeleteAll(pending);
}

quint16 DevServer::listenLocal(quint16 port)
{
    m_port = listenOn(QHostAddress::LocalHost, port);
    return m_port;
}

QString DevServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

void DevServer::route(const QByteArray &method, const QString &pattern, Handler handler)
{
    // The pattern is split on '/' the same way request paths are, so the segment counts line up.
    m_routes.push_back({method, pattern.split(QLatin1Char('/')), std::move(handler)});
}

void DevServer::script(const QString &path, Reply reply) { m_scripts.insert(path, std::move(reply)); }

// operator[] creates the queue for a new path, and replies queue up in order.
void DevServer::scriptOnce(const QString &path, Reply reply) { m_once[path].push_back(std::move(reply)); }

void DevServer::clearScripts()
{
    m_scripts.clear();
    m_once.clear();
}

std::vector<DevRequest> DevServer::requestsTo(const QString &path) const
{
    std::vector<DevRequest> out;
    for (const auto &r : m_requests) {
        if (r.path == path)
            out.push_back(r);
    }
    return out;
}

void DevServer::forgetRequestsTo(const QString &path)
{
    std::erase_if(m_requests, [&](const DevRequest &r) { return r.path == path; });
}

int DevServer::pendingCount() const { return int(m_pending.size()); }

Reply DevServer::answerFor(DevRequest &request)
{
    // One-shot replies win over everything, first queued first out. An emptied queue stays in the
    // hash.
    if (auto once = m_once.find(request.path); once != m_once.end() && !once->empty()) {
        Reply reply = std::move(once->front());
        once->pop_front();
        return reply;
    }
    // A copy is returned, so the script keeps answering later requests.
    if (auto scripted = m_scripts.constFind(request.path); scripted != m_scripts.constEnd())
        return *scripted;
    const QStringList segments = request.path.split(QLatin1Char('/'));
    for (const Route &r : m_routes) {
        // Routes are tried in registration order. The method must equal the uppercased request
        // method exactly.
        if (r.method == request.method && matches(r.segments, segments, request.captures))
            return r.handler(request);
    }
    return Reply::raw(404, "text/plain", "not found");
}

void DevServer::answer(const QHttpServerRequest &request, HttpAnswer answer, QTcpSocket *socket)
{
    DevRequest r;
    // The enum's key name is uppercased so it compares with the method given to route.
    r.method = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    r.method = r.method.toUpper();
    r.path = request.url().path();
    // The query is taken fully encoded so that parseQuery does all the decoding, '+' included.
    r.query = parseQuery(request.url().query(QUrl::FullyEncoded).toUtf8());
    r.headers = headersOf(request);
    r.body = request.body();
    r.parts = parseMultipart(r.header("Content-Type").value_or(QByteArray()), r.body);
    // The handler runs before the request is recorded, so the recorded copy carries the captures
    // from route matching.
    Reply reply = answerFor(r);
    m_requests.push_back(r);
    Q_EMIT requestReceived(r.path);

    // Any delay, a never-answered reply or a streamed one goes to a PendingReply, which the server
    // owns as its parent.
    if (reply.delay.count() == 0 && !reply.neverAnswer && !reply.streamed)
        answer.writeWhole(reply.status, headOf(reply), reply.body);
    else
        new PendingReply(this, std::move(answer), socket, std::move(reply), r.path);
}
} // namespace devserver
