// The streamed reply itself: the request, its lines and the events they drive.
#include "net/stream_utils.h"

#include "base/durations.h"
#include "base/event_manager.h"
#include "base/my_log.h"
#include "base/strict_json.h"
#include "base/ui_feedback.h"
#include "model/chat/stream_chat_model.h"
#include "config/app_events.h"
#include "net/api_response.h"
#include "net/http_client.h"
#include "net/http_clients.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTime>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>

namespace {
const QString kCustomError = QStringLiteral("自定义的错误");
const QString kLineTooLong = QStringLiteral("消息流的一行过长");
const QString kCutInALine = QStringLiteral("消息流在一行中途结束");

// Longer lines are read on a worker: parsing a line of megabytes would hold the UI thread.
// Real lines are far shorter.
constexpr qsizetype kReadApartBytes = 64 * 1024;

// What one line without its break holds; made apart from the request, so a long line can
// be read on a worker.
struct LineRead {
    enum class Kind { blank, invalidUtf8, notObject, dropped, error, event };
    Kind kind = Kind::blank;
    bool tokenInvalid = false;
    QString text; // dropped: what is logged; error: the error text
    std::optional<StreamChatModel> event;
};

LineRead dropped(const QString &why) { return {LineRead::Kind::dropped, false, why, std::nullopt}; }

// The line as UTF-8 to parse, empty when it is blank; nullopt when it is no UTF-8.
std::optional<QByteArray> utf8Line(const QByteArray &raw)
{
    // A line that opens with ASCII (every real one) and shows an ASCII character before any
    // other is not blank and holds no byte-order mark: valid, it is read as it is.
    const auto shown = std::find_if(raw.begin(), raw.end(), [](char c) { return c != ' ' && (c < '\t' || c > '\r'); });
    if (shown != raw.end() && uchar(*shown) < 0x80 && uchar(raw.front()) < 0x80 && raw.isValidUtf8())
        return raw;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(raw);
    if (decoder.hasError())
        return std::nullopt;
    return text.trimmed().isEmpty() ? QByteArray() : text.toUtf8();
}

LineRead readLine(const QByteArray &raw)
{
    const std::optional<QByteArray> utf8 = utf8Line(raw);
    if (!utf8)
        return {LineRead::Kind::invalidUtf8, false, QStringLiteral("消息流不是有效的UTF-8"), std::nullopt};
    if (utf8->isEmpty())
        return {};
    const QByteArray &line = *utf8;
    const std::optional<Json> json = StrictJson::parseObject(line);
    qint64 code = 0;
    if (!json)
        return {LineRead::Kind::notObject, false, QStringLiteral("stream line dropped: not an envelope"), std::nullopt};
    if (!json->contains("code") || !StrictJson::integerValue(json->at("code"), code))
        return dropped(QStringLiteral("stream line dropped: not an envelope"));
    LineRead read = dropped(QString());
    read.tokenInvalid = code == 401 || code == 4001 || code == 4024;
    const auto data = json->find("data");
    const auto msg = json->find("msg");
    const bool textMsg = msg != json->end() && msg->is_string();
    if (data == json->end() || data->is_null()) {
        read.kind = LineRead::Kind::error;
        // A refusal of the server (a code other than 200 with its text) shows that text.
        read.text = code != 200 && textMsg ? kCustomError + StrictJson::str(msg->get<std::string>())
                                           : QString::fromUtf8(line);
        return read;
    }
    auto envelope = ApiResponse<StreamChatModel>::fromJson(*json, &StreamChatModel::fromJson);
    if (!envelope) {
        // Either "msg" is no text (dropped) or the data is unreadable (an error with msg).
        if (!textMsg) {
            read.text = QStringLiteral("stream line dropped: no text msg");
            return read;
        }
        read.kind = LineRead::Kind::error;
        read.text = kCustomError + StrictJson::str(msg->get<std::string>());
        return read;
    }
    if (envelope->data && code == 200) {
        read.kind = LineRead::Kind::event;
        read.event = std::move(envelope->data);
    } else {
        read.kind = LineRead::Kind::error;
        read.text = kCustomError + envelope->msg;
    }
    return read;
}

// Bytes taken from the reply at a time, and the time one turn of the event loop gives the
// line layer: what is left goes on in the next turn, so no flood of bytes holds a frame.
constexpr qint64 kSliceBytes = 64 * 1024;
constexpr std::chrono::milliseconds kTurnBudget{8};
// What the access manager keeps unread for the reply. While the reply is held or a long
// line is on the worker nothing is read, so TCP holds the sender back.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// A line as it came, in blocks of at most a megabyte: a long line grows without being
// copied whole on the UI thread each time its buffer doubles, and is joined where it is read.
using LinePieces = QByteArrayList;
constexpr qsizetype kPieceBytes = 1024 * 1024;

qsizetype byteCount(const LinePieces &pieces)
{
    qsizetype count = 0;
    for (const QByteArray &piece : pieces)
        count += piece.size();
    return count;
}

QByteArray joined(const LinePieces &pieces) { return pieces.size() == 1 ? pieces.front() : pieces.join(); }

// The bytes after the last line break.
class OpenLine
{
public:
    qsizetype size() const { return m_bytes; }
    void append(QByteArrayView bytes)
    {
        m_bytes += bytes.size();
        while (!bytes.isEmpty()) {
            if (m_pieces.isEmpty() || m_pieces.back().size() >= kPieceBytes)
                m_pieces.emplace_back();
            const qsizetype taken = std::min(bytes.size(), kPieceBytes - m_pieces.back().size());
            m_pieces.back() += bytes.first(taken);
            bytes = bytes.sliced(taken);
        }
    }
    LinePieces take()
    {
        m_bytes = 0;
        return std::exchange(m_pieces, {});
    }

private:
    LinePieces m_pieces;
    qsizetype m_bytes = 0;
};

// Only blanks, as QByteArray::trimmed() counts them.
bool isBlank(const LinePieces &pieces)
{
    return std::all_of(pieces.begin(), pieces.end(), [](const QByteArray &piece) {
        return std::all_of(piece.begin(), piece.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
    });
}

// What the request still has to act on, in the order the body brought it.
struct Step {
    enum class Kind { line, lastLine, failure, end };
    Kind kind = Kind::line;
    LinePieces line;
    QString failure;
    std::optional<LineRead> read; // a long line already read on the worker
};

// Where a streamed request is; it only moves forward.
enum class Phase {
    sent,      // waiting for the head
    reading,   // the head came: lines are read
    bodyEnded, // the reply has finished; its unread bytes still count
    endTaken,  // the body's end is among the steps
    ended,     // its end has run
};

// One streamed request. Its events act only while it is the current one.
class StreamRequest : public QObject
{
public:
    std::function<void(const StreamChatModel &)> onEvent;
    std::function<void(const QString &)> onError;
    std::function<void()> onEnd;
    // The message is finished: at the end, and at once when the reply is closed.
    std::function<void()> markFinished;
    // The message ends as the user's stop ends it.
    std::function<void()> markStopped;

    QPointer<QNetworkReply> reply;
    OpenLine open;
    std::deque<Step> steps; // at most one slice's lines
    bool readingApart = false;
    QTimer headTimer;
    QTimer lineTimer;
    QTimer nextTurn; // goes on with what the last turn left
    Phase phase = Phase::sent;
    bool answerEnded = false; // a stop or violation event came: later events are dropped
    bool reported = false;    // a data or error event has been reported
    bool held = false;        // nothing is read, its time-outs paused

    bool reached(Phase p) const { return phase >= p; }
    void advance(Phase p) { phase = std::max(phase, p); }

    // The reply goes on unheard: nothing it does reaches this request any more, and what
    // its network thread still delivers for it is dropped with it.
    void dropReply()
    {
        if (!reply)
            return;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

    void end()
    {
        if (reached(Phase::ended))
            return;
        advance(Phase::ended);
        headTimer.stop();
        lineTimer.stop();
        nextTurn.stop();
        onEnd();
    }
};

QPointer<StreamRequest> &currentRequest()
{
    static QPointer<StreamRequest> request;
    return request;
}
std::vector<StreamQueryChatMsgModel> &openAIMessages()
{
    static std::vector<StreamQueryChatMsgModel> messages;
    return messages;
}

bool isCurrent(const StreamRequest *request) { return request && currentRequest() == request; }

void reportError(StreamRequest *request, const QString &text)
{
    if (request->answerEnded) {
        MyLog::info(QStringLiteral("消息流已结束，忽略错误  ") + text);
        return;
    }
    request->reported = true;
    request->onError(text);
}

// The request's last act: it is no longer current, its end runs and it goes away. A body
// that brought no event at all (a page of a portal or proxy) is no answer: it fails with
// the default error text.
void finish(StreamRequest *request)
{
    if (!request->reported)
        reportError(request, QString());
    currentRequest() = nullptr;
    request->end();
    request->deleteLater();
}

// Each line read, a blank keep-alive one too, restarts the count of silence between lines.
void applyLine(StreamRequest *request, const LineRead &read)
{
    request->lineTimer.start();
    if (read.kind == LineRead::Kind::blank)
        return;
    if (read.kind == LineRead::Kind::invalidUtf8) {
        reportError(request, read.text);
        return;
    }
    // A stop or a violation ends the answer: whatever follows is not part of it.
    if (request->answerEnded) {
        MyLog::info(QStringLiteral("回答已结束，丢弃后续行"));
        return;
    }
    if (read.tokenInvalid)
        EventManager::fireEvent(TokenInvalidEvent{QString()});
    switch (read.kind) {
    case LineRead::Kind::notObject:
    case LineRead::Kind::dropped:
        MyLog::error(read.text);
        break;
    case LineRead::Kind::error:
        reportError(request, read.text);
        break;
    case LineRead::Kind::event: {
        const QString type = read.event->type.value_or(QString());
        request->answerEnded = type == u"stop" || type == u"violation";
        request->reported = true;
        request->onEvent(*read.event);
        break;
    }
    default:
        break;
    }
}

// A last line without its break counts only when it is a whole envelope; a stream cut
// inside a line is broken, not finished.
void applyStep(StreamRequest *request, Step::Kind kind, const LineRead &read)
{
    if (kind == Step::Kind::lastLine
        && (read.kind == LineRead::Kind::notObject || read.kind == LineRead::Kind::invalidUtf8
            || read.kind == LineRead::Kind::blank))
        reportError(request, kCutInALine);
    else
        applyLine(request, read);
}

void pump(StreamRequest *request);

void readApart(StreamRequest *request, Step step)
{
    request->readingApart = true;
    request->lineTimer.start();
    auto *watcher = new QFutureWatcher<LineRead>(request);
    const LinePieces line = step.line;
    QObject::connect(watcher, &QFutureWatcherBase::finished, request, [request, watcher, step = std::move(step)]() mutable {
        watcher->deleteLater();
        request->readingApart = false;
        step.read = watcher->result();
        step.line.clear();
        request->steps.push_front(std::move(step)); // acted on in its turn, held or not
        pump(request);
    });
    watcher->setFuture(QtConcurrent::run([line] { return readLine(joined(line)); }));
}

// Acts on the first step; a long line goes to the worker first.
void takeStep(StreamRequest *request)
{
    Step step = std::move(request->steps.front());
    request->steps.pop_front();
    switch (step.kind) {
    case Step::Kind::failure:
        reportError(request, step.failure);
        break;
    case Step::Kind::end:
        finish(request);
        break;
    case Step::Kind::line:
    case Step::Kind::lastLine:
        if (step.read)
            applyStep(request, step.kind, *step.read);
        else if (byteCount(step.line) > kReadApartBytes)
            readApart(request, std::move(step));
        else
            applyStep(request, step.kind, readLine(joined(step.line)));
        break;
    }
}

// A stream that cannot go on: nothing more is read; after the lines before, the error and
// the end. What was read so far stays.
void breakStream(StreamRequest *request, const QString &text)
{
    request->dropReply();
    request->advance(Phase::endTaken);
    request->open.take();
    request->steps.push_back({Step::Kind::failure, {}, text, {}});
    request->steps.push_back({Step::Kind::end, {}, {}, {}});
    pump(request);
}

// Splits the next slice of the reply into lines; the open line grows by pieces.
// False when the stream broke.
bool readSlice(StreamRequest *request)
{
    const QByteArray bytes = request->reply->read(kSliceBytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        if (request->open.size() + i - start > StreamUtils::maxLineBytes)
            break;
        request->open.append(QByteArrayView(bytes).sliced(start, i - start));
        // "\r\n" is one break.
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
        request->steps.push_back({Step::Kind::line, request->open.take(), {}, {}});
    }
    if (start < bytes.size() && request->open.size() + bytes.size() - start <= StreamUtils::maxLineBytes)
        request->open.append(QByteArrayView(bytes).sliced(start));
    else if (start < bytes.size()) {
        breakStream(request, kLineTooLong);
        return false;
    }
    return true;
}

// The body has ended: after the lines before it, its error, or its last line without a
// break, then the end.
void takeBodyEnd(StreamRequest *request)
{
    request->advance(Phase::endTaken);
    LinePieces rest = request->open.take();
    const QNetworkReply *reply = request->reply;
    // The status is not the reply's verdict, the lines are: only a failed transfer counts.
    // Qt turns a 4xx or 5xx status into a content or server error of its own.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const auto within = [error](QNetworkReply::NetworkError first, QNetworkReply::NetworkError last) {
        return error >= first && error <= last;
    };
    const bool statusOnly = status >= 400
        && (within(QNetworkReply::ContentAccessDenied, QNetworkReply::UnknownContentError)
            || within(QNetworkReply::InternalServerError, QNetworkReply::UnknownServerError));
    if (error != QNetworkReply::NoError && !statusOnly)
        request->steps.push_back({Step::Kind::failure, {}, reply->errorString(), {}});
    else if (!isBlank(rest))
        request->steps.push_back({Step::Kind::lastLine, std::move(rest), {}, {}});
    request->steps.push_back({Step::Kind::end, {}, {}, {}});
}

// The request ends at once: no longer current, the reply dropped, the message finished;
// its end is reported after the caller returns, so a stop's own completion runs before the
// stopped request's onDone, and the request is deleted after that.
void closeRequest(StreamRequest *request)
{
    currentRequest() = nullptr;
    request->dropReply();
    request->markFinished();
    QMetaObject::invokeMethod(
        request,
        [request] {
            request->end();
            request->deleteLater();
        },
        Qt::QueuedConnection);
}

// Over HTTP/2 Qt takes whatever the server sends, read or not, so what waits unread is
// bounded here. Past the bound a held reply ends as the stop the user asked for ends it;
// one that is being read (a server far faster than the lines can be shown) is broken.
bool unreadPastBound(StreamRequest *request)
{
    if (!request->reply || request->reply->bytesAvailable() <= StreamUtils::maxUnreadBytes)
        return false;
    if (request->held) {
        closeRequest(request);
        request->markStopped();
    } else {
        breakStream(request, QStringLiteral("消息流积压过多"));
    }
    return true;
}

// Acts on what the reply brought, in order, for one turn's budget: the steps read so far,
// then the next slice. Stops while held or while a long line is on the worker; unread
// bytes wait in the reply.
void pump(StreamRequest *request)
{
    if (!isCurrent(request) || unreadPastBound(request))
        return;
    const QDeadlineTimer budget(kTurnBudget);
    while (isCurrent(request) && !request->held && !request->readingApart) {
        if (budget.hasExpired()) {
            request->nextTurn.start();
            return;
        }
        if (!request->steps.empty())
            takeStep(request);
        else if (request->reached(Phase::endTaken))
            return;
        else if (request->reply->bytesAvailable() > 0) {
            if (!readSlice(request))
                return;
        } else if (request->reached(Phase::bodyEnded))
            takeBodyEnd(request);
        else
            return; // until more arrives
    }
}

// What the reply's events do to the AI message, and what the caller hears of it.
void wireMessage(StreamRequest *request, const std::shared_ptr<ChatMsgModel> &aiMsg,
                 const std::shared_ptr<ChatMsgModel> &userMsg, qint64 reqKey, const StreamUtils::MsgCallback &onData,
                 const std::function<void(qint64)> &onError, const StreamUtils::MsgCallback &onDone)
{
    request->onEvent = [aiMsg, userMsg, reqKey, onData, onError](const StreamChatModel &m) {
        if (m.type == QStringLiteral("error")) {
            aiMsg->isError = true;
            aiMsg->errorText = QStringLiteral("消息异常，请重新发送。");
            aiMsg->isNeedShowGenerateAnimation = false;
            kavriCommonToast(m.error_msg.value_or(QStringLiteral("消息异常")), 0);
            onData(aiMsg, reqKey);
            onError(reqKey);
            return;
        }
        if (m.token && !m.token->isEmpty()) {
            aiMsg->isNeedShowGenerateAnimation = false;
            aiMsg->text.append(*m.token);
        }
        if (m.ai_msg_id)
            aiMsg->msgId = *m.ai_msg_id;
        if (m.user_msg_id)
            userMsg->msgId = *m.user_msg_id;
        if (!m.reference.empty())
            aiMsg->references = m.reference;
        if (m.type == QStringLiteral("violation")) {
            aiMsg->text = m.content.value_or(QString());
            aiMsg->isViolation = true;
        }
        if (m.type == QStringLiteral("stop"))
            aiMsg->stopByUser = true;
        onData(aiMsg, reqKey);
    };
    request->onError = [aiMsg, reqKey, onError](const QString &text) {
        aiMsg->isNeedShowGenerateAnimation = false;
        MyLog::info(QStringLiteral("消息流有异常  ") + text);
        const qsizetype marker = text.indexOf(kCustomError);
        if (marker >= 0)
            aiMsg->errorText = text.mid(marker + kCustomError.size());
        aiMsg->isError = true;
        onError(reqKey);
    };
    request->markFinished = [aiMsg] {
        aiMsg->isNeedShowGenerateAnimation = false;
        aiMsg->isFinishGenerateMsg = true;
    };
    request->markStopped = [aiMsg, reqKey, onData] {
        aiMsg->stopByUser = true;
        onData(aiMsg, reqKey);
    };
    request->onEnd = [aiMsg, reqKey, onDone, markFinished = request->markFinished] {
        markFinished();
        MyLog::info(QStringLiteral("消息流完成  ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
        onDone(aiMsg, reqKey);
    };
}

// The head and line time-outs (paused while held) and the turn that goes on with the rest.
void startTimers(StreamRequest *request)
{
    request->headTimer.setSingleShot(true);
    request->headTimer.setInterval(Durations::streamHeadTimeout);
    request->lineTimer.setSingleShot(true);
    request->lineTimer.setInterval(Durations::streamLineTimeout);
    request->nextTurn.setSingleShot(true);
    request->nextTurn.setInterval(0);
    for (QTimer *timer : {&request->headTimer, &request->lineTimer}) {
        QObject::connect(timer, &QTimer::timeout, request, [request] {
            if (isCurrent(request) && !request->held)
                reportError(request, QStringLiteral("网络连接超时"));
        });
    }
    QObject::connect(&request->nextTurn, &QTimer::timeout, request, [request] { pump(request); });
    request->headTimer.start();
}

// The head: a redirect is not followed, so it brings no answer; over HTTP/2 nothing holds
// the sender back, so the reply takes all that comes and the bound is the app's.
void takeHead(StreamRequest *request)
{
    if (request->reached(Phase::reading) || !isCurrent(request))
        return;
    request->advance(Phase::reading);
    request->headTimer.stop();
    const int status = request->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status <= 399) {
        breakStream(request, QStringLiteral("消息流被重定向：%1").arg(status));
        return;
    }
    if (request->reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool())
        request->reply->setReadBufferSize(0);
    request->lineTimer.start();
}

void send(StreamRequest *request, const Json &body)
{
    HttpClient *client = selectClient({});
    if (!client) {
        QMetaObject::invokeMethod(request, [request] { breakStream(request, QStringLiteral("no client")); },
                                  Qt::QueuedConnection);
        return;
    }
    QNetworkRequest http = apiRequest(QUrl(StreamUtils::buildUrl()));
    for (const auto &[name, value] : StreamUtils::getHeaderbuild())
        http.setRawHeader(name, value);
    request->reply = client->postStreamed(http, StrictJson::dump(body));
    request->reply->setParent(request);
    // The access manager's HTTP thread takes a read buffer size only for a request it has
    // begun: one set before is lost, and one set after body bytes came lets as many again
    // through for good. So it is set once the request is out, before the answer.
    QObject::connect(request->reply, &QNetworkReply::requestSent, request,
                     [request] { request->reply->setReadBufferSize(kReadBufferBytes); });
    QObject::connect(request->reply, &QNetworkReply::metaDataChanged, request, [request] { takeHead(request); });
    QObject::connect(request->reply, &QNetworkReply::readyRead, request, [request] { pump(request); });
    QObject::connect(request->reply, &QNetworkReply::finished, request, [request] {
        request->advance(Phase::bodyEnded);
        request->headTimer.stop();
        pump(request);
    });
}
} // namespace

void StreamUtils::getStream(qint64 chatId, std::shared_ptr<ChatMsgModel> userMsg, qint64 reqKey, MsgCallback onStart,
                            MsgCallback onData, std::function<void(qint64)> onError, MsgCallback onDone,
                            const QString &fromMsgId)
{
    openAIMessages().clear();
    openAIMessages().push_back({userMsg->text});
    auto aiMsg = std::make_shared<ChatMsgModel>(
        ChatMsgModel{.isMe = false, .isNeedShowGenerateAnimation = true, .isFinishGenerateMsg = false});

    Json body{{"message", StrictJson::utf8(openAIMessages().front().message)}, {"chat_id", chatId}};
    if (!fromMsgId.isEmpty())
        body["start_from_msg_id"] = fromMsgId.toLongLong();
    if (!userMsg->uploadFileList.empty())
        body["upload_file_list"] = StrictJson::value(userMsg->uploadFileList);

    closeStream();
    auto *request = new StreamRequest;
    currentRequest() = request;
    wireMessage(request, aiMsg, userMsg, reqKey, onData, onError, onDone);
    MyLog::info(QStringLiteral("ruvo 开始请求流式接口 ") + buildUrl() + QStringLiteral("   ")
                + QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    startTimers(request);
    send(request, body);
    onStart(aiMsg, reqKey);
}

void StreamUtils::holdStream()
{
    if (StreamRequest *request = currentRequest())
        request->held = true;
}

bool StreamUtils::releaseStream()
{
    StreamRequest *request = currentRequest();
    if (!request)
        return false;
    if (!std::exchange(request->held, false))
        return true;
    // The silence counts from now.
    (request->reached(Phase::reading) ? request->lineTimer : request->headTimer).start();
    request->nextTurn.start();
    return true;
}

void StreamUtils::closeStream()
{
    if (StreamRequest *request = currentRequest())
        closeRequest(request);
}
