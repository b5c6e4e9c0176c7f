/*
 * Builds Reply values of several kinds: plain JSON, envelopes, raw bodies, replies that never
 * answer, and streamed ones. It also builds the {code, msg, data} envelope that plain replies and
 * stream lines share.
 */
#include "devserver/dev_reply.h"

namespace devserver {
namespace {
QByteArray dump(const Json &j)
{
    // Output is compact; invalid UTF-8 in strings is replaced instead of causing a throw.
    const std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}
} // namespace

Reply Reply::json(const Json &value, int status)
{
    Reply r;
    r.status = status;
    r.body = dump(value);
    return r;
}

Reply Reply::envelope(qint64 code, const QString &msg, std::optional<Json> data)
{
    // Uses the same envelope as a stream line, but sends it as one plain body.
    return json(streamLine(code, msg, std::move(data)));
}

Reply Reply::raw(int status, const QByteArray &contentType, const QByteArray &body)
{
    Reply r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    return r;
}

Reply Reply::never()
{
    Reply r;
    r.neverAnswer = true;
    return r;
}

Reply Reply::stream(std::vector<StreamStep> steps)
{
    Reply r;
    r.streamed = true;
    r.contentType = "text/event-stream; charset=utf-8";
    r.steps = std::move(steps);
    return r;
}

Reply Reply::lines(const std::vector<Json> &envelopes, ms pause)
{
    std::vector<StreamStep> steps;
    for (const Json &e : envelopes)
        steps.push_back({dump(e) + '\n', pause});
    return stream(std::move(steps));
}

Json streamLine(qint64 code, const QString &msg, std::optional<Json> data)
{
    Json j = {{"code", code}, {"msg", msg.toStdString()}};
    // The "data" key is left out only when data is empty; a held null Json still produces the key.
    if (data)
        j["data"] = std::move(*data);
    return j;
}
} // namespace devserver
