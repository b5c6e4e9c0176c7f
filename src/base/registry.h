#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <typeinfo>
#include <vector>

// The registry of long-lived objects and page controllers, keyed by type and tag.
//
// The first registration of a key wins; a refused object is destroyed without its
// onInit. Objects registered while a route scope is current belong to that scope and
// are removed (onClose, then deleteLater) when the router drops the scope. Scope 0 is
// the run itself: what start-up registers lives until the process ends.
class Registry
{
public:
    using Scope = quint64;
    static constexpr Scope kRunScope = 0;

    static Registry &instance();

    template <class T>
    static T *put(T *object, const QString &tag = {})
    {
        return static_cast<T *>(instance().putObject(keyOf<T>(tag), object));
    }
    template <class T>
    static void lazyPut(std::function<T *()> factory, const QString &tag = {})
    {
        instance().putFactory(keyOf<T>(tag), [f = std::move(factory)]() -> QObject * { return f(); });
    }
    // Creates a lazily registered object on first use; nullptr when nothing is registered.
    template <class T>
    static T *find(const QString &tag = {})
    {
        return static_cast<T *>(instance().findObject(keyOf<T>(tag)));
    }
    template <class T>
    static bool isRegistered(const QString &tag = {})
    {
        return instance().contains(keyOf<T>(tag));
    }
    template <class T>
    static void remove(const QString &tag = {})
    {
        instance().removeKey(keyOf<T>(tag));
    }

    // Route scopes, driven by the router.
    Scope currentScope() const { return m_currentScope; }
    void setCurrentScope(Scope scope) { m_currentScope = scope; }
    void removeScope(Scope scope);

    // Drops everything (tests only): onClose runs for every live object.
    void resetForTest();

private:
    struct Entry {
        QPointer<QObject> object;
        std::function<QObject *()> factory;
        Scope scope = kRunScope;
        quint64 order = 0;
    };

    template <class T>
    static QString keyOf(const QString &tag)
    {
        return QString::fromLatin1(typeid(T).name()) + QLatin1Char('#') + tag;
    }

    QObject *putObject(const QString &key, QObject *object);
    void putFactory(const QString &key, std::function<QObject *()> factory);
    QObject *findObject(const QString &key);
    bool contains(const QString &key) const { return m_entries.contains(key); }
    void removeKey(const QString &key);
    void closeEntry(Entry &entry);

    QHash<QString, Entry> m_entries;
    Scope m_currentScope = kRunScope;
    quint64 m_nextOrder = 0;
};
