#pragma once

// The request helpers: every ordinary call to the two servers.
//
//   getListApi<AvailableAiAssistants>(this, "/v1/chat/get-assistants/", {{"dataset_ids", ids}},
//       &AvailableAiAssistants::fromJson,
//       {.onStart = noOpCallback, .onError = onErrorToastMsg,
//        .onSuccess = onSuccessIfNotNull(done), .onComplete = noOpCallback});
//
// Each helper takes, in this order: the context (the callbacks are dropped, unrun, once it
// is destroyed; it must not be null), the path below the client's base address, the body
// and/or query, the reader of the result (FromJson<T>; it may return std::optional<T> or,
// with T a std::shared_ptr, an empty pointer to refuse), and the callbacks. The reader runs
// on a worker thread right after the body is parsed, so a long list reaches the UI thread as
// ready records: it must touch nothing but the JSON it is given. A long JSON body (see
// JsonBody) is serialised on a worker too; the request goes out once it is ready, with the
// headers of the call, and not at all when the context is destroyed first.
//
// Callback order: onStart synchronously inside the helper call, before anything else; then,
// later and on the UI thread, exactly one of onError and onSuccess; then onComplete, exactly
// once. Transport failures, time-outs, statuses outside 200-299 (redirects are not
// followed), bodies that are not a JSON object of a JSON content type, bodies longer than
// maxReplyBytes, envelopes without an integer "code" or a text "msg", and a code-200
// single-object reply without readable data all end in
// onError(kNetworkErrorCode, kNetworkErrorMsg) (list and page helpers: onError(msg)).
// Codes 401, 4001 and 4024 post TokenInvalidEvent with the envelope's msg, then onError.
// An exception thrown by onSuccess or onError is logged and reported as the 502 error.
// List and page helpers pass std::nullopt to onSuccess where their data is absent or bad.
//
// Calls without a result use T = Json with a null reader and accept any object as data
// (see `anyObject`). Every field of a callbacks struct may be left empty.

#include "net/api_response.h"
#include "net/json_body.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

inline constexpr int kNetworkErrorCode = 502;
inline const QString kNetworkErrorMsg = QStringLiteral("网络异常，请稍后再试");

// The longest reply body read: the largest real reply (a full assistant list) is a few MB,
// so 32 MB leaves ample room while a body that never ends cannot fill memory. A reply past
// it is aborted and ends in the network error. Settable for tests.
inline qint64 maxReplyBytes = 32LL * 1024 * 1024;

// A query: a JSON object. Each value travels as its text form ("" for null); an array
// repeats its key once per element, in order. Keys and values are fully percent-encoded.
using QueryParameters = Json;
QByteArray encodeQuery(const QueryParameters &query);

// The text form of a query value or a form field: texts as they are, null as "", other
// values as compact JSON (numbers in decimal, true/false).
QString jsonTextForm(const Json &value);

// The multipart form of `upload`: text parts first (in key order), then one part per file,
// streamed from disk with the file's base name and "application/octet-stream".
struct UploadForm {
    Json fields = Json::object();
    std::vector<std::pair<QString, QString>> files; // part name, path on disk

    // The usual form: one file part named "file".
    static UploadForm file(const QString &path) { return {Json::object(), {{QStringLiteral("file"), path}}}; }
};

// The reader of calls without a result: any JSON object.
std::optional<Json> anyObject(const Json &data);

template <class T>
struct ApiCallbacks {
    std::function<void()> onStart;
    std::function<void(int code, const QString &msg)> onError;
    std::function<void(const T &data)> onSuccess;
    std::function<void()> onComplete;
    std::function<void(qint64 sent, qint64 total)> onSendProgress; // upload only
};

template <class T>
struct ApiListCallbacks {
    std::function<void()> onStart;
    std::function<void(const QString &msg)> onError;
    std::function<void(const std::optional<std::vector<T>> &data)> onSuccess;
    std::function<void()> onComplete;
};

template <class T>
struct ApiPageCallbacks {
    std::function<void()> onStart;
    std::function<void(const QString &msg)> onError;
    std::function<void(const std::optional<ApiPageResult<T>> &data)> onSuccess;
    std::function<void()> onComplete;
};

namespace http_detail {
enum class Target { defaultClient, uploadClient, businessClient };

struct Request {
    Target target = Target::defaultClient;
    QByteArray method; // "GET" or "POST"
    QString path;
    QueryParameters query = Json::object();
    std::optional<JsonBody> body;     // POST: sent as JSON
    std::optional<UploadForm> form;   // POST: sent as multipart
    std::function<void(qint64, qint64)> onSendProgress;
};

// What a worker made of a reply's body object; empty when there was nothing to read.
using Decoded = std::shared_ptr<void>;
using Decode = std::function<Decoded(Json &body)>;

// Sends `request` with the client of its target, its authorization header refreshed first.
// On a worker thread the body is parsed and, when it is a JSON object, handed to `decode`
// (which may use it up). `done` runs once on the UI thread with what `decode` made, or
// empty on any failure; never when `context` has been destroyed, never synchronously.
void send(QObject *context, Request request, Decode decode, std::function<void(const Decoded &)> done);

Target targetOf(int clientType, Target otherwise);
bool isTokenInvalidCode(qint64 code);
void postTokenInvalid(const QString &msg);
void call(const std::function<void()> &fn);
void logUnreadable(const char *helper);
void logCallbackError(const char *helper, const char *what);

template <class Fn, class... Args>
void callError(const Fn &onError, Args &&...args)
{
    if (!onError)
        return;
    try {
        onError(std::forward<Args>(args)...);
    } catch (const std::exception &e) {
        logCallbackError("onError", e.what());
    }
}

// Runs the success or error callback of one readable envelope; an exception they throw
// becomes the client-side failure.
template <class Body, class Failure>
void guarded(const Body &body, const Failure &failure)
{
    try {
        body();
    } catch (const std::exception &e) {
        logCallbackError("callback", e.what());
        failure();
    }
}

// The envelope is nullptr when the reply was unreadable.
template <class T>
void _responseDeal(const ApiResponse<T> *envelope, const ApiCallbacks<T> &cb)
{
    const auto fail = [&] { callError(cb.onError, kNetworkErrorCode, kNetworkErrorMsg); };
    if (!envelope) {
        logUnreadable("response");
        fail();
    } else {
        guarded(
            [&] {
                if (envelope->code == 200) {
                    if (!envelope->data) {
                        logUnreadable("response data");
                        fail();
                    } else if (cb.onSuccess) {
                        cb.onSuccess(*envelope->data);
                    }
                    return;
                }
                if (isTokenInvalidCode(envelope->code))
                    postTokenInvalid(envelope->msg);
                if (cb.onError)
                    cb.onError(int(envelope->code), envelope->msg);
            },
            fail);
    }
    call(cb.onComplete);
}

// The list and page replies differ only in their envelope type.
template <class Envelope, class Callbacks>
void _responseManyDeal(const Envelope *envelope, const Callbacks &cb)
{
    const auto fail = [&] { callError(cb.onError, kNetworkErrorMsg); };
    if (!envelope) {
        logUnreadable("response");
        fail();
    } else {
        guarded(
            [&] {
                if (envelope->code == 200) {
                    if (cb.onSuccess)
                        cb.onSuccess(envelope->data);
                    return;
                }
                if (isTokenInvalidCode(envelope->code))
                    postTokenInvalid(envelope->msg);
                if (cb.onError)
                    cb.onError(envelope->msg);
            },
            fail);
    }
    call(cb.onComplete);
}

// Sends `request` and reads its reply on the worker as an `Envelope` (ApiResponse,
// ApiListResponse or ApiPageResponse of T); `deal` then runs the callbacks on the UI thread.
template <class Envelope, class T, class Callbacks>
void sendFor(QObject *context, Request request, FromJson<T> fromJson, Callbacks cb,
             void (*deal)(const Envelope *, const Callbacks &))
{
    call(cb.onStart);
    send(
        context, std::move(request),
        [fromJson = std::move(fromJson)](Json &body) -> Decoded {
            std::optional<Envelope> envelope = Envelope::fromJson(body, fromJson);
            return envelope ? std::make_shared<Envelope>(std::move(*envelope)) : nullptr;
        },
        [cb = std::move(cb), deal](const Decoded &decoded) { deal(static_cast<const Envelope *>(decoded.get()), cb); });
}

template <class T>
void sendSingle(QObject *context, Request request, FromJson<T> fromJson, ApiCallbacks<T> cb)
{
    request.onSendProgress = cb.onSendProgress;
    sendFor<ApiResponse<T>>(context, std::move(request), std::move(fromJson), std::move(cb), &_responseDeal<T>);
}
} // namespace http_detail

// POST path with `data` as JSON body, default client ("Bearer " token).
template <class T>
void postApi(QObject *context, const QString &path, JsonBody data, FromJson<T> fromJson, ApiCallbacks<T> callbacks)
{
    using namespace http_detail;
    sendSingle(context, Request{Target::defaultClient, "POST", path, Json::object(), std::move(data), {}, {}},
               std::move(fromJson), std::move(callbacks));
}

// POST path with `bodyData` as JSON body and `query`, business client (bare token).
template <class T>
void postApi2(QObject *context, const QString &path, JsonBody bodyData, const QueryParameters &query,
              FromJson<T> fromJson, ApiCallbacks<T> callbacks)
{
    using namespace http_detail;
    sendSingle(context, Request{Target::businessClient, "POST", path, query, std::move(bodyData), {}, {}},
               std::move(fromJson), std::move(callbacks));
}

// GET path with `query`, default client.
template <class T>
void getApi(QObject *context, const QString &path, const QueryParameters &query, FromJson<T> fromJson,
            ApiCallbacks<T> callbacks)
{
    using namespace http_detail;
    sendSingle(context, Request{Target::defaultClient, "GET", path, query, {}, {}, {}}, std::move(fromJson),
               std::move(callbacks));
}

// GET path, business client.
template <class T>
void getApi2(QObject *context, const QString &path, FromJson<T> fromJson, ApiCallbacks<T> callbacks)
{
    using namespace http_detail;
    sendSingle(context, Request{Target::businessClient, "GET", path, Json::object(), {}, {}, {}},
               std::move(fromJson), std::move(callbacks));
}

// GET path with `query`; data read as a list. clientType 1: business client.
template <class T>
void getListApi(QObject *context, const QString &path, const QueryParameters &query, FromJson<T> fromJson,
                ApiListCallbacks<T> callbacks, int clientType = 0)
{
    using namespace http_detail;
    sendFor<ApiListResponse<T>>(context,
                                Request{targetOf(clientType, Target::defaultClient), "GET", path, query, {}, {}, {}},
                                std::move(fromJson), std::move(callbacks),
                                &_responseManyDeal<ApiListResponse<T>, ApiListCallbacks<T>>);
}

// GET path with `query`; data read as a page. clientType 1: business client.
template <class T>
void getPageResultApi(QObject *context, const QString &path, const QueryParameters &query, FromJson<T> fromJson,
                      ApiPageCallbacks<T> callbacks, int clientType = 0)
{
    using namespace http_detail;
    sendFor<ApiPageResponse<T>>(context,
                                Request{targetOf(clientType, Target::defaultClient), "GET", path, query, {}, {}, {}},
                                std::move(fromJson), std::move(callbacks),
                                &_responseManyDeal<ApiPageResponse<T>, ApiPageCallbacks<T>>);
}

// Multipart POST of `form`; upload client ("Bearer " token), or business client when
// clientType is 1. An unreadable file ends in onError(502) and onComplete.
template <class T>
void upload(QObject *context, const QString &path, UploadForm form, FromJson<T> fromJson, ApiCallbacks<T> callbacks,
            int clientType = 0)
{
    using namespace http_detail;
    sendSingle(context,
               Request{targetOf(clientType, Target::uploadClient), "POST", path, Json::object(), {}, std::move(form), {}},
               std::move(fromJson), std::move(callbacks));
}
