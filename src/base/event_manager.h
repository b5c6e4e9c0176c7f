#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

// One subscription of one owner to one event class.
class EventSubscription
{
public:
    void cancel() { m_active = false; }
    bool isActive() const { return m_active; }

private:
    friend class EventManager;
    EventSubscription(std::type_index type, std::function<void(const void *)> fn)
        : m_type(type), m_fn(std::move(fn))
    {
    }
    std::type_index m_type;
    std::function<void(const void *)> m_fn;
    bool m_active = true;
};

// The process-wide event bus. fireEvent returns at once; each event reaches the
// subscriptions of its class that exist when it is posted, after the poster's current
// run on the UI thread, in subscription order. unregister also stops events that were
// posted but not yet delivered. An owner destroyed without unregister is dropped.
class EventManager
{
public:
    using SubscriptionPtr = std::shared_ptr<EventSubscription>;

    template <class T>
    static SubscriptionPtr on(std::function<void(const T &)> callback, const QObject *owner)
    {
        auto fn = [cb = std::move(callback)](const void *event) { cb(*static_cast<const T *>(event)); };
        return subscribe(std::type_index(typeid(T)), owner, std::move(fn));
    }

    template <class T>
    static void fireEvent(T event)
    {
        auto shared = std::make_shared<const T>(std::move(event));
        post(std::type_index(typeid(T)), std::shared_ptr<const void>(shared, shared.get()));
    }

    static void unregister(const QObject *owner);

    // Drops every subscription (tests only).
    static void resetForTest();

private:
    static SubscriptionPtr subscribe(std::type_index type, const QObject *owner,
                                     std::function<void(const void *)> fn);
    static void post(std::type_index type, std::shared_ptr<const void> event);
};
