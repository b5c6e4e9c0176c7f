#pragma once

#include "base/navigator.h"
#include "base/registry.h"
#include "ui/shell/dialog_frame.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPropertyAnimation;

// The page stack of the window. Each entry owns a registry scope: the scope is current
// while the entry is entered and built and while it is on top, and it is removed (with
// every object registered in it) when the entry leaves the stack. New pages slide in
// from the right, unless their tagged content has a visible namesake on the page below:
// then the page shows at once and a picture of that namesake flies into place. Pages are
// deleted later, so a controller may leave its own page from inside its callback.
class PageRouter : public QObject, public Navigator
{
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget *(const QVariant &arguments)>;

    struct Route {
        QString name;
        PageBuilder page;
        // Runs when the route is entered, before its page is built (lazyPut of its controller).
        std::function<void()> binding;
    };

    // Pages pushed by class name ("WebPage", "PhotoPreviewPage", ...); may be called at any time.
    static void registerPageClass(const QString &pageClass, PageBuilder builder);

    // `pagesLayer` holds the pages, `dialogLayer` (above it) the dialogs.
    PageRouter(QWidget *pagesLayer, QWidget *dialogLayer, QObject *parent = nullptr);
    ~PageRouter() override;

    void setRoutes(std::vector<Route> routes);
    bool hasRoute(const QString &name) const { return m_routes.contains(name); }

    void toNamed(const QString &route, const QVariant &arguments = {}) override;
    void offNamed(const QString &route, const QVariant &arguments = {}) override;
    void offAllNamed(const QString &route, const QVariant &arguments = {}) override;
    void toPage(const QString &pageClass, const QVariant &arguments = {}) override;
    void back() override;
    QString currentRoute() const override;
    QVariant arguments() const override;

    // Dialogs belong to the page on top when they open; a page pushed later covers them.
    void showDialog(QWidget *content, DialogOptions options);
    void closeDialog(QWidget *widget);
    int dialogCount() const;

    int depth() const { return int(m_stack.size()); }
    QWidget *currentPage() const;
    QStringList routeNames() const;
    // Ends a running slide or flight at once.
    void finishTransition();

    // The router of the window (the one most recently made).
    static PageRouter *current();

signals:
    // A page is on top and its slide or flight (if any) has ended.
    void pageShown(const QString &route);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QString name;
        QVariant arguments;
        Registry::Scope scope = Registry::kRunScope;
        QPointer<QWidget> page;
        std::vector<QPointer<DialogFrame>> dialogs;
    };
    enum class Slide { none, in, out };

    enum class Drop { none, top, all };
    void goNamed(const QString &route, const QVariant &arguments, Drop drop);
    void navigate(std::function<void()> op);
    void push(const QString &name, const QVariant &arguments, const PageBuilder &builder,
              const std::function<void()> &binding);
    // Takes the top entry off the stack; its page and its objects go away.
    void dropTop();
    // `opener` is the page a new page was pushed over, for a shared-element flight.
    void settle(Slide slide, QLabel *snapshot, QWidget *opener = nullptr);
    QPropertyAnimation *slideAnimation(Slide slide, QWidget *page, QWidget *snapshot);
    void syncLayers();
    QLabel *snapshotOfTop() const;
    Entry *top() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }

    QWidget *m_pagesLayer;
    QWidget *m_dialogLayer;
    QHash<QString, Route> m_routes;
    std::vector<std::unique_ptr<Entry>> m_stack;
    Registry::Scope m_nextScope = 1;
    bool m_navigating = false;
    QPointer<QPropertyAnimation> m_animation;
    std::function<void()> m_afterAnimation;
};
