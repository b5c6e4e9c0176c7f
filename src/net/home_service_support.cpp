/*
 * Implements the overlay starter and the deferred failure declared in the header.
 */
#include "net/home_service_support.h"

#include <QMetaObject>

namespace service_detail {

CallOverlay callOverlay(QObject *context, const QString &text)
{
    // Shared by all three closures: once onComplete clears it, a later destruction of the context
    // does not dismiss the overlay a second time.
    auto open = std::make_shared<bool>(false);
    Done onStart = [context, text, open] {
        *open = true;
        showLoading(text);
        QObject::connect(context, &QObject::destroyed, [open] {
            if (*open)
                dismissLoading();
            *open = false;
        });
    };
    Done onComplete = [open] {
        *open = false;
        dismissLoading();
    };
    return {std::move(onStart), std::move(onComplete)};
}

void failLater(QObject *context, Done failure)
{
    QMetaObject::invokeMethod(context, std::move(failure), Qt::QueuedConnection);
}

} // namespace service_detail
