#pragma once

#include "devserver/dev_request.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace devserver {
using ms = std::chrono::milliseconds;

// One write of a streamed body, after a pause.
struct StreamStep {
    QByteArray bytes;
    ms pause{0};
};

// One answer of the service. A plain reply is written at once (after `delay`); a streamed
// one writes its head, then each step as one chunk of a chunked body.
struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers
    ms delay{0};                                  // before the head
    bool neverAnswer = false;                     // the head never comes
    bool streamed = false;
    std::vector<StreamStep> steps;
    bool keepOpen = false;                        // streamed: no end after the last step
    // Streamed: asked for one more step each time the steps so far are written; none ends
    // the body. Lets a model decide each line when it goes out (a stop, a superseded reply).
    std::function<std::optional<StreamStep>()> more;

    static Reply json(const Json &value, int status = 200);
    // {code, msg, data}; no "data" key when `data` is none.
    static Reply envelope(qint64 code, const QString &msg, std::optional<Json> data = std::nullopt);
    static Reply raw(int status, const QByteArray &contentType, const QByteArray &body);
    static Reply never();
    static Reply stream(std::vector<StreamStep> steps);
    // One envelope a line ("\n" after each), `pause` before each line.
    static Reply lines(const std::vector<Json> &envelopes, ms pause = ms{0});

    Reply &after(ms d)
    {
        delay = d;
        return *this;
    }
    Reply &open()
    {
        keepOpen = true;
        return *this;
    }
};

// A stream envelope line {code, msg, data}.
Json streamLine(qint64 code, const QString &msg, std::optional<Json> data);
} // namespace devserver
