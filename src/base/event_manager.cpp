/*
 * Keeps the bus in a function-local static: all subscriptions in order, each owner's list, and one
 * destroyed-signal connection per owner. post snapshots the active subscriptions of the event's
 * type and delivers to them in one queued call on deliveryContext. unregister cancels an owner's
 * subscriptions, and because each delivery checks m_active again, queued events stop reaching them
 * too.
 */
#include "base/event_manager.h"

#include "base/error_zone.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

namespace {
struct Bus {
    std::vector<EventManager::SubscriptionPtr> subscriptions; // in subscription order
    QHash<const QObject *, std::vector<EventManager::SubscriptionPtr>> byOwner;
    QHash<const QObject *, QMetaObject::Connection> ownerWatch;
};

Bus &bus()
{
    static Bus b;
    return b;
}

QObject *deliveryContext()
{
    // Moved to the application's thread when an application exists, so queued deliveries run
    // there.
    static QObject *context = [] {
        auto *o = new QObject;
        if (QCoreApplication::instance())
            o->moveToThread(QCoreApplication::instance()->thread());
        return o;
    }();
    return context;
}
} // namespace

EventManager::SubscriptionPtr EventManager::subscribe(std::type_index type, const QObject *owner,
                                                      std::function<void(const void *)> fn)
{
    SubscriptionPtr sub(new EventSubscription(type, std::move(fn)));
    Bus &b = bus();
    b.subscriptions.push_back(sub);
    auto &list = b.byOwner[owner];
    // Only the first subscription of a non-null owner installs the destroyed watch. A null owner's
    // subscriptions sit under the null key and are never removed automatically.
    if (list.empty() && owner && !b.ownerWatch.contains(owner)) {
        b.ownerWatch.insert(owner, QObject::connect(owner, &QObject::destroyed, deliveryContext(),
                                                    [owner] { EventManager::unregister(owner); }));
    }
    list.push_back(sub);
    return sub;
}

void EventManager::post(std::type_index type, std::shared_ptr<const void> event)
{
    std::vector<SubscriptionPtr> receivers;
    // A subscription made after this point misses the event even though delivery comes later.
    for (const auto &sub : bus().subscriptions) {
        if (sub->m_active && sub->m_type == type)
            receivers.push_back(sub);
    }
    if (receivers.empty())
        return;
    QMetaObject::invokeMethod(
        deliveryContext(),
        [receivers = std::move(receivers), event = std::move(event)] {
            for (const auto &sub : receivers) {
                if (sub->m_active)
                    ErrorZone::run([&] { sub->m_fn(event.get()); });
            }
        },
        Qt::QueuedConnection);
}

void EventManager::unregister(const QObject *owner)
{
    Bus &b = bus();
    auto it = b.byOwner.find(owner);
    if (it == b.byOwner.end())
        return;
    for (const auto &sub : *it)
        sub->cancel();
    b.byOwner.erase(it);
    if (auto watch = b.ownerWatch.take(owner))
        QObject::disconnect(watch);
    // This compaction also drops subscriptions of other owners that were cancelled directly.
    std::erase_if(b.subscriptions, [](const SubscriptionPtr &s) { return !s->m_active; });
}

void EventManager::resetForTest()
{
    Bus &b = bus();
    for (const auto &sub : b.subscriptions)
        sub->cancel();
    for (const auto &c : std::as_const(b.ownerWatch))
        QObject::disconnect(c);
    // Cancelling first also silences deliveries already queued with these subscriptions.
    b = Bus{};
}
