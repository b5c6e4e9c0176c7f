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
#include "net/stream_connection.h"

#include <QByteArrayList>
#include <QFutureWatcher>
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

// What the request still has to act on, in the order the body brought it.
struct Step {
    enum class Kind { line, lastLine, failure, end };
    Kind kind = Kind::line;
    QByteArray line;
    QString failure;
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

    StreamConnection *connection = nullptr;
    // The bytes after the last line break, in the pieces they came in: a line still open is
    // joined once, when it ends, not copied into a larger buffer with every piece.
    QByteArrayList pending;
    qsizetype pendingBytes = 0;
    std::deque<Step> steps; // read while a long line is read on a worker
    bool readingApart = false;
    QTimer headTimer;
    QTimer lineTimer;
    bool headArrived = false;
    bool answerEnded = false; // a stop or violation event came: later events are dropped
    bool reported = false;    // a data or error event has been reported
    bool held = false;        // what arrives waits in `steps`, its time-outs paused
    bool ended = false;

    void end()
    {
        if (ended)
            return;
        ended = true;
        headTimer.stop();
        lineTimer.stop();
        onEnd();
    }
};

QPointer<StreamRequest> &currentRequest()
{
    static QPointer<StreamRequest> request;
    return request;
}
bool &closedByUser()
{
    static bool closed = false;
    return closed;
}
std::vector<StreamQueryChatMsgModel> &openAIMessages()
{
    static std::vector<StreamQueryChatMsgModel> messages;
    return messages;
}

bool isCurrent(const StreamRequest *request) { return request && currentRequest() == request; }

void reportError(StreamRequest *request, const QString &text)
{
    if (closedByUser() || request->answerEnded) {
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

// Each line read restarts the count of silence between lines.
void applyLine(StreamRequest *request, const LineRead &read)
{
    if (read.kind == LineRead::Kind::blank)
        return;
    request->lineTimer.start();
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

void advance(StreamRequest *request);

void readApart(StreamRequest *request, Step step)
{
    request->readingApart = true;
    auto *watcher = new QFutureWatcher<LineRead>(request);
    const QByteArray line = step.line;
    QObject::connect(watcher, &QFutureWatcherBase::finished, request, [request, watcher, step = std::move(step)] {
        watcher->deleteLater();
        request->readingApart = false;
        if (!isCurrent(request))
            return;
        if (request->held) {
            request->steps.push_front(step); // read again once released
            return;
        }
        applyStep(request, step.kind, watcher->result());
        advance(request);
    });
    watcher->setFuture(QtConcurrent::run(readLine, line));
}

// Acts on the steps in order until one is a long line, read on a worker first.
void advance(StreamRequest *request)
{
    while (isCurrent(request) && !request->held && !request->readingApart && !request->steps.empty()) {
        Step step = std::move(request->steps.front());
        request->steps.pop_front();
        switch (step.kind) {
        case Step::Kind::failure:
            reportError(request, step.failure);
            break;
        case Step::Kind::end:
            finish(request);
            return;
        case Step::Kind::line:
        case Step::Kind::lastLine:
            if (step.line.size() > kReadApartBytes) {
                request->lineTimer.start();
                readApart(request, std::move(step));
                return;
            }
            applyStep(request, step.kind, readLine(step.line));
            break;
        }
    }
}

void take(StreamRequest *request, Step step)
{
    request->steps.push_back(std::move(step));
    advance(request);
}

// A stream that cannot go on: nothing more is read; after the lines before, the error and
// the end. What was read so far stays.
void breakStream(StreamRequest *request, const QString &text)
{
    request->connection->abort();
    request->steps.push_back({Step::Kind::failure, {}, text});
    take(request, {Step::Kind::end, {}, {}});
}

// The open line's pieces and then `last`, as one line; nothing is left open.
QByteArray takeLine(StreamRequest *request, QByteArrayView last)
{
    QByteArray line;
    line.reserve(request->pendingBytes + last.size());
    for (const QByteArray &piece : std::exchange(request->pending, {}))
        line += piece;
    line += last;
    request->pendingBytes = 0;
    return line;
}

void onBytes(StreamRequest *request, const QByteArray &bytes)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        if (request->pendingBytes + i - start > StreamUtils::maxLineBytes) {
            breakStream(request, kLineTooLong);
            return;
        }
        QByteArray raw = takeLine(request, QByteArrayView(bytes).sliced(start, i - start));
        // "\r\n" is one break.
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
        take(request, {Step::Kind::line, std::move(raw), {}});
        if (!isCurrent(request))
            return;
    }
    if (start < bytes.size()) {
        request->pending.push_back(start == 0 ? bytes : bytes.sliced(start));
        request->pendingBytes += bytes.size() - start;
    }
    if (request->pendingBytes > StreamUtils::maxLineBytes)
        breakStream(request, kLineTooLong);
}

// The body has ended: after the lines before it, its error, or its last line without a
// break, then the end.
void onBodyEnd(StreamRequest *request, const QString &error)
{
    QByteArray rest = takeLine(request, {}).trimmed();
    if (!error.isEmpty())
        request->steps.push_back({Step::Kind::failure, {}, error});
    else if (!rest.isEmpty())
        request->steps.push_back({Step::Kind::lastLine, std::move(rest), {}});
    take(request, {Step::Kind::end, {}, {}});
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
    request->onEnd = [aiMsg, reqKey, onDone, markFinished = request->markFinished] {
        markFinished();
        MyLog::info(QStringLiteral("消息流完成  ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
        onDone(aiMsg, reqKey);
    };

    MyLog::info(QStringLiteral("ruvo 开始请求流式接口 ") + buildUrl() + QStringLiteral("   ")
                + QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    closedByUser() = false;
    request->connection = new StreamConnection(request);

    request->headTimer.setSingleShot(true);
    request->headTimer.setInterval(Durations::streamHeadTimeout);
    request->lineTimer.setSingleShot(true);
    request->lineTimer.setInterval(Durations::streamLineTimeout);
    QObject::connect(&request->headTimer, &QTimer::timeout, request, [request] {
        if (isCurrent(request) && !request->held)
            reportError(request, QStringLiteral("网络连接超时"));
    });
    QObject::connect(&request->lineTimer, &QTimer::timeout, request, [request] {
        if (isCurrent(request) && !request->held)
            reportError(request, QStringLiteral("网络连接超时"));
    });
    QObject::connect(request->connection, &StreamConnection::headArrived, request, [request](int status) {
        if (request->headArrived || !isCurrent(request))
            return;
        request->headArrived = true;
        request->headTimer.stop();
        // A redirect is not followed, so it brings no answer.
        if (status >= 300 && status <= 399) {
            breakStream(request, QStringLiteral("消息流被重定向：%1").arg(status));
            return;
        }
        request->lineTimer.start();
    });
    QObject::connect(request->connection, &StreamConnection::bodyBytes, request, [request](const QByteArray &bytes) {
        if (isCurrent(request))
            onBytes(request, bytes);
    });
    QObject::connect(request->connection, &StreamConnection::ended, request, [request](const QString &error) {
        if (isCurrent(request))
            onBodyEnd(request, error);
    });
    request->connection->post(QUrl(buildUrl()), getHeaderbuild(), StrictJson::dump(body));
    request->headTimer.start();
    onStart(aiMsg, reqKey);
}

void StreamUtils::holdStream()
{
    if (StreamRequest *request = currentRequest())
        request->held = true;
}

void StreamUtils::releaseStream()
{
    StreamRequest *request = currentRequest();
    if (!request || !std::exchange(request->held, false))
        return;
    // The silence counts from now.
    (request->headArrived ? request->lineTimer : request->headTimer).start();
    advance(request);
}

void StreamUtils::closeStream()
{
    closedByUser() = true;
    StreamRequest *request = currentRequest();
    if (!request)
        return;
    currentRequest() = nullptr;
    request->connection->abort();
    // A stop shows the message finished when it completes; its onDone may be ignored then.
    request->markFinished();
    // The end is reported after the caller returns, so a stop's own completion runs
    // before the stopped request's onDone; the request is deleted after that.
    QMetaObject::invokeMethod(
        request,
        [request] {
            request->end();
            request->deleteLater();
        },
        Qt::QueuedConnection);
}
