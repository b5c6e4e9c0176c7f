/*
 * Tests EventManager's typed publish/subscribe. on<T> subscribes a callback under an owner QObject
 * for one event type. fireEvent only posts the event, and the callbacks run later from the event
 * loop. unregister and the owner's destruction both stop deliveries that were posted but have not
 * yet run. A callback that throws is reported through ErrorZone and keeps its subscription.
 * cleanup resets the manager so that the next test cannot reach callbacks whose captured locals
 * are gone.
 */
#include "base/event_manager.h"
#include "base/error_zone.h"

#include <QtTest>

#include <stdexcept>

namespace {
// Ping carries a number so the delivery order can be read from the output; Pong is a second type
// used to check routing by type.
struct Ping {
    int n;
};
struct Pong {
};
} // namespace

class TestEventManager : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { EventManager::resetForTest(); }

    void deliversAfterTheCallerInPostingAndSubscriptionOrder()
    {
        QObject a, b;
        QStringList seen;
        EventManager::on<Ping>([&](const Ping &p) { seen << QStringLiteral("a%1").arg(p.n); }, &a);
        EventManager::on<Ping>([&](const Ping &p) { seen << QStringLiteral("b%1").arg(p.n); }, &b);
        EventManager::on<Pong>([&](const Pong &) { seen << QStringLiteral("pong"); }, &a);

        EventManager::fireEvent(Ping{1});
        EventManager::fireEvent(Pong{});
        EventManager::fireEvent(Ping{2});
        QVERIFY(seen.isEmpty()); // nothing runs inside fireEvent

        // QTRY_COMPARE spins the event loop until the deliveries have run. Events arrive in
        // posting order, and within one event in subscription order; Pong reaches only its own
        // subscriber.
        QTRY_COMPARE(seen.size(), 5);
        QCOMPARE(seen, (QStringList{"a1", "b1", "pong", "a2", "b2"}));
    }

    void aLateSubscriptionMissesEarlierEvents()
    {
        QObject owner;
        int early = 0, late = 0;
        EventManager::on<Ping>([&](const Ping &) { ++early; }, &owner);
        EventManager::fireEvent(Ping{1});
        // This subscription comes after Ping{1} was posted but before that event ran, yet it gets
        // only Ping{2}, so the subscribers are fixed when an event is posted.
        EventManager::on<Ping>([&](const Ping &) { ++late; }, &owner);
        EventManager::fireEvent(Ping{2});
        QTRY_COMPARE(early, 2);
        // Draining the remaining events means a late delivery of Ping{1} would show up as late ==
        // 2.
        QCoreApplication::processEvents();
        QCOMPARE(late, 1);
    }

    void unregisterSuppressesEventsPostedButNotDelivered()
    {
        QObject gone, stays;
        int goneCalls = 0, staysCalls = 0;
        EventManager::on<Ping>([&](const Ping &) { ++goneCalls; }, &gone);
        EventManager::on<Ping>([&](const Ping &) { ++staysCalls; }, &stays);
        EventManager::fireEvent(Ping{1});
        // The event was posted before unregister, yet gone gets nothing, so the subscription is
        // checked again when the event is delivered.
        EventManager::unregister(&gone);
        EventManager::unregister(this); // never subscribed: ignored
        QTRY_COMPARE(staysCalls, 1);
        QCOMPARE(goneCalls, 0);
    }

    void aDestroyedOwnerIsDroppedNotCalled()
    {
        int calls = 0;
        auto *owner = new QObject;
        EventManager::on<Ping>([&](const Ping &) { ++calls; }, owner);
        EventManager::fireEvent(Ping{1});
        delete owner;
        QObject witness;
        bool delivered = false;
        // The witness subscribes after Ping{1}, so it receives only Ping{2}; once it has run,
        // Ping{1} has been handled too, and calls == 0 shows the deleted owner was skipped.
        EventManager::on<Ping>([&](const Ping &) { delivered = true; }, &witness);
        EventManager::fireEvent(Ping{2});
        QTRY_VERIFY(delivered);
        QCOMPARE(calls, 0);
    }

    void aThrowingCallbackIsReportedAndKeepsItsSubscription()
    {
        QObject owner;
        QStringList errors;
        // The handler receives the exception's what() text, which is why "boom" is expected twice.
        ErrorZone::setHandler([&](const QString &e) { errors << e; });
        int calls = 0;
        EventManager::on<Ping>(
            [&](const Ping &) {
                ++calls;
                throw std::runtime_error("boom");
            },
            &owner);
        EventManager::fireEvent(Ping{1});
        EventManager::fireEvent(Ping{2});
        QTRY_COMPARE(calls, 2);
        QCOMPARE(errors, (QStringList{"boom", "boom"}));
        // The handler is cleared because it captures errors, a local that ends with this function.
        ErrorZone::setHandler(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestEventManager)
#include "tst_event_manager.moc"
