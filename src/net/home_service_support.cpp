#include "net/home_service_support.h"

#include <QMetaObject>

namespace service_detail {

void failLater(QObject *context, Done failure)
{
    QMetaObject::invokeMethod(context, std::move(failure), Qt::QueuedConnection);
}

} // namespace service_detail
