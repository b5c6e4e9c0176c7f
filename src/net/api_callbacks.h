#pragma once

// The shared callbacks of the endpoint wrappers. The error ones accept both shapes, the
// single-object (code, msg) and the list/page (msg).

#include <QString>

#include <functional>

// Shows the loading overlay with its default text.
void onStartShowLoading();
// Dismisses the loading overlay.
void onCompleteDismissLoading();

struct OnErrorToastMsg {
    void operator()(int code, const QString &msg) const;
    void operator()(const QString &msg) const;
};
// Error toast (kind 2) of the message text.
inline constexpr OnErrorToastMsg onErrorToastMsg{};

struct LogErrorCallback {
    void operator()(int code, const QString &msg) const;
    void operator()(const QString &msg) const;
};
// Only logs the error.
inline constexpr LogErrorCallback logErrorCallback{};

struct NoOpCallback {
    void operator()() const {}
    void operator()(int, const QString &) const {}
    void operator()(const QString &) const {}
};
inline constexpr NoOpCallback noOpCallback{};

// Passes the message text, not the code, to `callback`.
std::function<void(int, const QString &)> onErrorForwardMsg(std::function<void(const QString &)> callback);

// Passes list or page data to `callback` only when there is some.
template <class Callback>
auto onSuccessIfNotNull(Callback callback)
{
    return [callback = std::move(callback)](const auto &data) {
        if (data)
            callback(*data);
    };
}
