/*
 * Stores objects or factories in a hash keyed by type name and tag, each with the route scope
 * current at registration and a rising order number. A controller gets onInit once its object is
 * first stored, either on put or on the first find that runs its factory, and onClose on removal;
 * both run inside ErrorZone. Removal takes entries out of the hash before closing them, and
 * objects are deleted later through the event loop. Removing a scope closes its entries newest
 * first.
 */
#include "base/registry.h"

#include "base/controller.h"
#include "base/error_zone.h"

#include <algorithm>

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

QObject *Registry::putObject(const QString &key, QObject *object)
{
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        // For a duplicate key the existing entry stays. The new object is deleted unless it is the
        // same pointer, and the stored one is returned, created now if it is still only a factory.
        if (object != it->object)
            delete object;
        return findObject(key);
    }
    // The entry goes in before onInit, so a controller that looks itself up from onInit finds
    // itself.
    m_entries.insert(key, Entry{object, {}, m_currentScope, m_nextOrder++});
    if (auto *c = qobject_cast<Controller *>(object))
        ErrorZone::run([c] { c->onInit(); });
    return object;
}

void Registry::putFactory(const QString &key, std::function<QObject *()> factory)
{
    // A factory for a key already present, whether as an object or a factory, is dropped unused.
    if (m_entries.contains(key))
        return;
    m_entries.insert(key, Entry{nullptr, std::move(factory), m_currentScope, m_nextOrder++});
}

QObject *Registry::findObject(const QString &key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return nullptr;
    if (!it->object && it->factory) {
        // The factory is cleared before it runs, so a find for the same key from inside it does
        // not run it again and gets nullptr.
        auto factory = std::move(it->factory);
        it->factory = nullptr;
        QObject *created = factory();
        // The factory may have touched the registry; look the entry up again.
        it = m_entries.find(key);
        // When the factory's work removed this key, the new object has no entry left and is
        // deleted.
        if (it == m_entries.end()) {
            delete created;
            return nullptr;
        }
        // Stored before onInit, for the same reason as in putObject.
        it->object = created;
        if (auto *c = qobject_cast<Controller *>(created))
            ErrorZone::run([c] { c->onInit(); });
        // onInit may also have removed the key, so the entry is looked up once more.
        it = m_entries.find(key);
        if (it == m_entries.end())
            return nullptr;
    }
    return it->object;
}

void Registry::closeEntry(Entry &entry)
{
    QObject *object = entry.object;
    if (!object)
        return;
    if (auto *c = qobject_cast<Controller *>(object))
        ErrorZone::run([c] { c->onClose(); });
    // Deferred, so a controller may drop its own route from inside its callback.
    object->deleteLater();
}

void Registry::removeKey(const QString &key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    // Copied and erased first, so onClose runs against a registry without this entry and may
    // change it freely.
    Entry entry = *it;
    m_entries.erase(it);
    closeEntry(entry);
}

void Registry::removeScope(Scope scope)
{
    // The run scope is never removed, so what start-up registered survives route changes.
    if (scope == kRunScope)
        return;
    std::vector<std::pair<QString, Entry>> leaving;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->scope == scope)
            leaving.emplace_back(it.key(), *it);
    }
    // Reverse registration order: entries with orders 3, 7 and 5 close as 7, 5, 3.
    std::sort(leaving.begin(), leaving.end(),
              [](const auto &a, const auto &b) { return a.second.order > b.second.order; });
    // Iterates the collected copy, so changes onClose makes to the hash do not disturb the loop.
    for (auto &[key, entry] : leaving) {
        m_entries.remove(key);
        closeEntry(entry);
    }
}

void Registry::resetForTest()
{
    std::vector<Entry> all;
    // Snapshot and clear first, then close in hash order; no registration order is applied here.
    for (const auto &entry : std::as_const(m_entries))
        all.push_back(entry);
    m_entries.clear();
    m_currentScope = kRunScope;
    for (auto &entry : all)
        closeEntry(entry);
}
