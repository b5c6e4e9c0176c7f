#pragma once

#include <QString>
#include <QVariantMap>

// Navigation as logic sees it. The widget router implements it; tests record it.
class Navigator
{
public:
    virtual ~Navigator() = default;

    virtual void toNamed(const QString &route, const QVariant &arguments = {}) = 0;
    // Replaces the current page.
    virtual void offNamed(const QString &route, const QVariant &arguments = {}) = 0;
    // Clears the stack, then goes to `route`.
    virtual void offAllNamed(const QString &route, const QVariant &arguments = {}) = 0;
    // Pushes a page that has no route name ("WebPage", "PhotoPreviewPage", ...).
    virtual void toPage(const QString &pageClass, const QVariant &arguments = {}) = 0;
    // Closes an open dialog or popup first, else pops the top page.
    virtual void back() = 0;

    virtual QString currentRoute() const = 0;
    // The arguments of the page on top.
    virtual QVariant arguments() const = 0;

    static void install(Navigator *navigator);
    static Navigator *instance();
};

// Shorthand for Navigator::instance(); never null (a no-op navigator before install).
Navigator &nav();
