#pragma once

#include "net/http_utils.h"

#include <QStringList>

// Records the callbacks of request helpers as readable lines, in order:
// "start", "error 502 网络异常，请稍后再试", "error busy", "success", "complete".
// The data of the last onSuccess is kept in `data`.
template <class Data>
struct CallLog {
    QStringList calls;
    std::optional<Data> data;

    bool done() const { return calls.contains(QStringLiteral("complete")); }

    std::function<void()> start()
    {
        return [this] { calls << QStringLiteral("start"); };
    }
    std::function<void()> complete()
    {
        return [this] { calls << QStringLiteral("complete"); };
    }
    // (code, msg) errors.
    std::function<void(int, const QString &)> error()
    {
        return [this](int code, const QString &msg) { calls << QStringLiteral("error %1 %2").arg(code).arg(msg); };
    }
    // (msg) errors of list and page helpers.
    std::function<void(const QString &)> errorMsg()
    {
        return [this](const QString &msg) { calls << QStringLiteral("error ") + msg; };
    }
    template <class T>
    std::function<void(const T &)> success()
    {
        return [this](const T &value) {
            calls << QStringLiteral("success");
            data = value;
        };
    }

    ApiCallbacks<Data> callbacks() { return {start(), error(), success<Data>(), complete(), {}}; }
};
