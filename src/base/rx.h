/*
 * Observable value and list wrappers, each owning a QObject notifier whose changed signal
 * listeners connect to with a context object. Writers either use set and the list mutators, which
 * emit, or change the storage through mutableValue or mutableItems and then call refresh
 * themselves. Both types are non-copyable, so a notifier and its connections stay with a single
 * instance.
 */
#pragma once

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

// Notifies listeners of an observable. Non-template so it can carry a signal.
class RxNotifier : public QObject
{
    Q_OBJECT
signals:
    void changed();
};

// An observable value: set() notifies when the value differs, refresh() after an in-place change.
template <class T>
class Rx
{
public:
    Rx() = default;
    explicit Rx(T initial) : m_value(std::move(initial)) {}
    Rx(const Rx &) = delete;
    Rx &operator=(const Rx &) = delete;

    const T &value() const { return m_value; }
    const T &operator()() const { return m_value; }
    // Changes through this reference notify nobody; call refresh afterwards.
    T &mutableValue() { return m_value; }

    void set(T v)
    {
        // The equality check applies only to types that have ==; for others set always notifies.
        if constexpr (requires(const T &a, const T &b) { a == b; }) {
            if (m_value == v)
                return;
        }
        m_value = std::move(v);
        // Emitted after the store, so listeners read the new value.
        emit m_notifier.changed();
    }
    void refresh() { emit m_notifier.changed(); }

    // Runs `fn` on every change for as long as `context` lives.
    QMetaObject::Connection listen(const QObject *context, std::function<void()> fn) const
    {
        // Qt removes the connection when context is destroyed; the returned handle allows
        // disconnecting earlier.
        return QObject::connect(&m_notifier, &RxNotifier::changed, context, std::move(fn));
    }
    const RxNotifier *notifier() const { return &m_notifier; }

private:
    T m_value{};
    // Mutable so that the const listen and notifier can connect to it.
    mutable RxNotifier m_notifier;
};

// An observable list; every mutation notifies once.
template <class T>
class RxList
{
public:
    RxList() = default;
    RxList(const RxList &) = delete;
    RxList &operator=(const RxList &) = delete;

    const std::vector<T> &items() const { return m_items; }
    // As with mutableValue, edits through this reference need a refresh call to be seen.
    std::vector<T> &mutableItems() { return m_items; }
    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // at throws std::out_of_range on a bad index, while operator[] does no check.
    const T &at(qsizetype i) const { return m_items.at(size_t(i)); }
    const T &operator[](qsizetype i) const { return m_items[size_t(i)]; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    void assignAll(std::vector<T> items)
    {
        m_items = std::move(items);
        refresh();
    }
    void append(T v)
    {
        m_items.push_back(std::move(v));
        refresh();
    }
    void appendAll(const std::vector<T> &more)
    {
        m_items.insert(m_items.end(), more.begin(), more.end());
        refresh();
    }
    void insert(qsizetype index, T v)
    {
        // No bounds check: index must lie in 0..size for insert and in 0..size-1 for removeAt.
        m_items.insert(m_items.begin() + index, std::move(v));
        refresh();
    }
    void removeAt(qsizetype index)
    {
        m_items.erase(m_items.begin() + index);
        refresh();
    }
    template <class Pred>
    void removeWhere(Pred pred)
    {
        const auto before = m_items.size();
        // Notifies only when something was removed. The other mutators notify even when nothing
        // changed, so clear on an empty list still notifies.
        std::erase_if(m_items, pred);
        if (m_items.size() != before)
            refresh();
    }
    void clear()
    {
        m_items.clear();
        refresh();
    }
    void refresh() { emit m_notifier.changed(); }

    QMetaObject::Connection listen(const QObject *context, std::function<void()> fn) const
    {
        return QObject::connect(&m_notifier, &RxNotifier::changed, context, std::move(fn));
    }
    const RxNotifier *notifier() const { return &m_notifier; }

private:
    std::vector<T> m_items;
    mutable RxNotifier m_notifier;
};
