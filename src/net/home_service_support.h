#pragma once

// What the endpoint wrappers of HomeService and UserService share: the error callbacks
// that toast and notify in either order, overlay starters and the readers of records that
// are shared by reference.

#include "base/ui_feedback.h"
#include "net/api_callbacks.h"
#include "net/http_utils.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct AvailableAiAssistants;

namespace service_detail {

using Done = std::function<void()>;

// Error toast of the message, then the caller's callback (it may be empty).
struct ToastThen {
    Done then;
    void operator()(int, const QString &msg) const { operator()(msg); }
    void operator()(const QString &msg) const
    {
        onErrorToastMsg(msg);
        if (then)
            then();
    }
};

// The caller's callback first, then the error toast.
struct ThenToast {
    Done first;
    void operator()(int, const QString &msg) const { operator()(msg); }
    void operator()(const QString &msg) const
    {
        if (first)
            first();
        onErrorToastMsg(msg);
    }
};

// The caller's message callback first, then the error toast of the same message.
struct ForwardThenToast {
    std::function<void(const QString &)> first;
    void operator()(int, const QString &msg) const
    {
        if (first)
            first(msg);
        onErrorToastMsg(msg);
    }
};

// The loading overlay a call shows itself: up at its start, down at its end, or as soon as
// the caller goes while the call is still open (its callbacks, this dismissal among them,
// are dropped then, and the overlay must not outlive the page that asked for it).
struct CallOverlay {
    Done onStart;
    Done onComplete;
};
CallOverlay callOverlay(QObject *context, const QString &text = QStringLiteral("加载中"));

// The success of a list call whose page shows an error view: a list the app cannot read
// (none) fails as a failed request does, through `fail` with the client-side message, so the
// page shows its error and retry rather than an empty list.
template <class List, class Fail>
auto listOrFail(std::function<void(const List &)> onSuccess, Fail fail)
{
    return [onSuccess = std::move(onSuccess), fail = std::move(fail)](const std::optional<List> &list) {
        if (!list)
            fail(kNetworkErrorMsg);
        else if (onSuccess)
            onSuccess(*list);
    };
}

// A success callback of a call without a result: the data is only the proof of success.
inline std::function<void(const Json &)> ignoringData(Done onSuccess)
{
    return [onSuccess = std::move(onSuccess)](const Json &) {
        if (onSuccess)
            onSuccess();
    };
}

// The reader of calls without a result: any non-null data.
inline FromJson<Json> anyData() { return {}; }

// Reads a record and hands it out as a shared object.
template <class T>
FromJson<std::shared_ptr<T>> sharedReader()
{
    return [](const Json &json) -> std::optional<std::shared_ptr<T>> {
        auto record = T::fromJson(json);
        if (!record)
            return std::nullopt;
        return std::make_shared<T>(std::move(*record));
    };
}

// An id sent as text: its decimal digits.
inline Json idText(qint64 id) { return StrictJson::utf8(QString::number(id)); }
inline Json text(const QString &s) { return StrictJson::utf8(s); }

// assistantId := the requested id text as an integer. False, logged and toasted as the
// client-side failure, when the text is not an integer.
bool assignRequestedId(AvailableAiAssistants &assistant, const QString &requestedId);

// Runs `failure` on the next turn of the event loop, unless `context` is gone by then; for
// calls refused before anything is sent, so callers still hear back asynchronously.
void failLater(QObject *context, Done failure);

} // namespace service_detail
