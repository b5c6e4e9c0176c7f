/*
 * Keeps the window's stack of entries, each with a name, arguments, a registry scope, a page under
 * the pages layer and its dialogs under the dialog layer. Every navigation goes through navigate,
 * which first ends any running transition and queues calls made while another operation runs.
 * Operations drop and push entries and then settle, which syncs the dialogs and either runs the
 * after-animation step at once or starts a slide, a snapshot slide-out or a HeroFlier flight that
 * runs it when finished. The after step deletes the snapshot or flier, hides every page but the
 * top and emits pageShown. Filters on both layers keep pages and dialogs sized to their layer.
 */
#include "ui/shell/page_router.h"

#include "base/durations.h"
#include "base/error_zone.h"
#include "base/my_log.h"
#include "ui/shell/hero_transition.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPropertyAnimation>

namespace {
QHash<QString, PageRouter::PageBuilder> &pageClasses()
{
    // A function-local static, so page classes can be registered before any router exists; every
    // router shares them.
    static QHash<QString, PageRouter::PageBuilder> builders;
    return builders;
}

PageRouter *&currentRouter()
{
    static PageRouter *router = nullptr;
    return router;
}

// Scope ids are never reused within the run, also across windows.
Registry::Scope nextScope()
{
    static Registry::Scope next = 1;
    return next++;
}
} // namespace

void PageRouter::registerPageClass(const QString &pageClass, PageBuilder builder)
{
    pageClasses().insert(pageClass, std::move(builder));
}

PageRouter *PageRouter::current() { return currentRouter(); }

PageRouter::PageRouter(QWidget *pagesLayer, QWidget *dialogLayer, QObject *parent)
    : QObject(parent), m_pagesLayer(pagesLayer), m_dialogLayer(dialogLayer)
{
    m_pagesLayer->installEventFilter(this);
    m_dialogLayer->installEventFilter(this);
    m_dialogLayer->hide();
    // The most recently constructed router becomes the one current() returns.
    currentRouter() = this;
}

PageRouter::~PageRouter()
{
    if (currentRouter() == this)
        currentRouter() = nullptr;
    // Only an installed navigator that is this router is removed.
    if (Navigator::instance() == this)
        Navigator::install(nullptr);
    // Scopes are removed from the top down, in reverse push order, before the run scope becomes
    // current again.
    while (!m_stack.empty()) {
        const Registry::Scope scope = m_stack.back()->scope;
        m_stack.pop_back();
        Registry::instance().removeScope(scope);
    }
    Registry::instance().setCurrentScope(Registry::kRunScope);
}

void PageRouter::setRoutes(std::vector<Route> routes)
{
    m_routes.clear();
    for (Route &route : routes) {
        // The name is copied first so the key does not come from a route being moved from; a later
        // route with the same name replaces the earlier one.
        const QString name = route.name;
        m_routes.insert(name, std::move(route));
    }
}

void PageRouter::navigate(std::function<void()> op)
{
    if (m_navigating) {
        // Asked for while a page is being built or a route is closing: after this one.
        QMetaObject::invokeMethod(this, [this, op = std::move(op)] { navigate(op); }, Qt::QueuedConnection);
        return;
    }
    // Ending the previous transition first keeps its after step from hiding or moving the page
    // this operation shows.
    finishTransition();
    m_navigating = true;
    ErrorZone::run(op);
    m_navigating = false;
}

void PageRouter::toNamed(const QString &route, const QVariant &arguments)
{
    goNamed(route, arguments, Drop::none);
}

void PageRouter::offNamed(const QString &route, const QVariant &arguments)
{
    goNamed(route, arguments, Drop::top);
}

void PageRouter::offAllNamed(const QString &route, const QVariant &arguments)
{
    goNamed(route, arguments, Drop::all);
}

void PageRouter::goNamed(const QString &route, const QVariant &arguments, Drop drop)
{
    navigate([this, route, arguments, drop] {
        auto it = m_routes.constFind(route);
        if (it == m_routes.constEnd()) {
            MyLog::error(QStringLiteral("no route named ") + route);
            return;
        }
        // The snapshot is taken before dropTop hides the old page; pushing without a drop leaves
        // the old page below, so none is needed.
        QLabel *snapshot = drop == Drop::none ? nullptr : snapshotOfTop();
        // Only a plain push has an opener, since in the drop cases the old page is deleted.
        QWidget *opener = drop == Drop::none ? currentPage() : nullptr;
        // The old routes' objects go first, so the new one starts with fresh controllers.
        if (drop == Drop::top && top())
            dropTop();
        while (drop == Drop::all && top())
            dropTop();
        // The route's binding runs in the new entry's scope, before its page is built.
        push(route, arguments, it->page, it->binding);
        settle(Slide::in, snapshot, opener);
    });
}

void PageRouter::toPage(const QString &pageClass, const QVariant &arguments)
{
    navigate([this, pageClass, arguments] {
        auto it = pageClasses().constFind(pageClass);
        if (it == pageClasses().constEnd()) {
            MyLog::error(QStringLiteral("no page class named ") + pageClass);
            return;
        }
        QWidget *opener = currentPage();
        // Page classes have no binding, so nothing runs before the builder.
        push(pageClass, arguments, *it, {});
        settle(Slide::in, nullptr, opener);
    });
}

void PageRouter::back()
{
    navigate([this] {
        // Each back does one thing: it closes a popup, else the top page's last dialog, else the
        // top page.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        if (Entry *t = top(); t && !t->dialogs.empty()) {
            if (DialogFrame *frame = t->dialogs.back())
                closeDialog(frame->content());
            return;
        }
        if (depth() <= 1)
            return; // the last page stays: the window never goes blank
        QLabel *snapshot = snapshotOfTop();
        dropTop();
        // The page below is put back at the origin and shown first, so the snapshot slides right
        // off to reveal it.
        if (Entry *t = top(); t && t->page) {
            t->page->move(0, 0);
            t->page->show();
        }
        settle(Slide::out, snapshot);
    });
}

QString PageRouter::currentRoute() const { return top() ? top()->name : QString(); }

QVariant PageRouter::arguments() const { return top() ? top()->arguments : QVariant(); }

QWidget *PageRouter::currentPage() const { return top() ? top()->page.data() : nullptr; }

QStringList PageRouter::routeNames() const
{
    QStringList names;
    for (const auto &entry : m_stack)
        names << entry->name;
    return names;
}

void PageRouter::push(const QString &name, const QVariant &arguments, const PageBuilder &builder,
                      const std::function<void()> &binding)
{
    auto owned = std::make_unique<Entry>();
    Entry *entry = owned.get();
    entry->name = name;
    entry->arguments = arguments;
    entry->scope = nextScope();
    // On the stack before it is built, so the page can read its arguments.
    m_stack.push_back(std::move(owned));
    // Switched before the binding and builder run, so objects they register go into this entry's
    // scope.
    Registry::instance().setCurrentScope(entry->scope);
    if (binding)
        ErrorZone::run(binding);
    QWidget *page = nullptr;
    if (builder)
        ErrorZone::run([&] { page = builder(arguments); });
    if (!page)
        page = new QWidget; // a failed build leaves an empty page, not a crash
    // Sized to the layer but not shown here; settle decides when it appears.
    page->setParent(m_pagesLayer);
    page->setGeometry(m_pagesLayer->rect());
    entry->page = page;
}

void PageRouter::dropTop()
{
    std::unique_ptr<Entry> entry = std::move(m_stack.back());
    m_stack.pop_back();
    // The dropped entry's dialogs close too, each with its onClosed callback.
    for (const QPointer<DialogFrame> &frame : entry->dialogs) {
        if (!frame)
            continue;
        frame->hide();
        frame->deleteLater();
        if (frame->options().onClosed)
            ErrorZone::run(frame->options().onClosed);
    }
    if (entry->page) {
        entry->page->hide();
        // deleteLater lets a controller's callback running inside this page finish before the page
        // goes away.
        entry->page->deleteLater();
    }
    // The new top's scope becomes current before the old scope is removed; with an empty stack the
    // run scope does.
    Registry::instance().setCurrentScope(top() ? top()->scope : Registry::kRunScope);
    Registry::instance().removeScope(entry->scope);
}

QLabel *PageRouter::snapshotOfTop() const
{
    Entry *t = top();
    // No snapshot when there is no page to grab, slides are turned off or the layer is hidden, the
    // cases in which settle would not animate a slide-out.
    if (!t || !t->page || Durations::pageSlide.count() <= 0 || !m_pagesLayer->isVisible())
        return nullptr;
    auto *label = new QLabel(m_pagesLayer);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setPixmap(t->page->grab());
    label->setGeometry(m_pagesLayer->rect());
    label->show();
    return label;
}

void PageRouter::settle(Slide slide, QLabel *snapshot, QWidget *opener)
{
    syncLayers();
    Entry *t = top();
    QPointer<QWidget> page = t ? t->page : nullptr;
    // A slide-out moves the snapshot, so it animates only with one; a slide-in needs none.
    // Example: back on a visible layer with slides on has a snapshot and animates.
    const bool animate = page && slide != Slide::none && Durations::pageSlide.count() > 0 && m_pagesLayer->isVisible()
        && (slide == Slide::in || snapshot);
    // Looked for before the new page covers the opener.
    const auto pair = animate && slide == Slide::in && opener ? HeroTransition::pairFor(opener, page) : std::nullopt;
    HeroFlier *flier = nullptr;
    if (pair) {
        // With a matching pair the new page shows at once at the origin, and only the flier moves.
        page->move(0, 0);
        page->show();
        flier = new HeroFlier(pair->source, pair->target, m_pagesLayer);
    }
    // Whichever overlay exists is deleted by the after step; the QPointer skips it if it is
    // already gone.
    QPointer<QWidget> overlay = flier ? static_cast<QWidget *>(flier) : snapshot;
    m_afterAnimation = [this, overlay, page] {
        delete overlay.data();
        for (const auto &entry : m_stack) {
            if (entry->page && entry->page != page)
                entry->page->hide();
        }
        if (page) {
            page->move(0, 0);
            page->show();
        }
        emit pageShown(currentRoute());
    };
    if (!animate) {
        // exchange empties the member before the call, so neither finishTransition nor the
        // finished handler can run the step a second time.
        std::exchange(m_afterAnimation, {})();
        return;
    }
    QPropertyAnimation *animation = nullptr;
    if (flier) {
        animation = new QPropertyAnimation(flier, "geometry", this);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        animation->setStartValue(flier->startRect());
        animation->setEndValue(flier->endRect());
    } else {
        animation = slideAnimation(slide, page, snapshot);
    }
    animation->setDuration(int(Durations::pageSlide.count()));
    // The member is empty here if finishTransition already ran the step.
    connect(animation, &QAbstractAnimation::finished, this, [this] {
        if (m_afterAnimation)
            std::exchange(m_afterAnimation, {})();
    });
    m_animation = animation;
    // The animation deletes itself when it stops, which nulls m_animation.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QPropertyAnimation *PageRouter::slideAnimation(Slide slide, QWidget *page, QWidget *snapshot)
{
    const int w = m_pagesLayer->width();
    // Example: with a 400 px layer, a slide-in moves the new page from (400,0) to (0,0); a
    // slide-out moves the snapshot from (0,0) to (400,0).
    QWidget *moving = slide == Slide::in ? page : snapshot;
    if (slide == Slide::in)
        page->move(w, 0);
    // The page is shown in both cases; on a slide-out the raised snapshot covers it until it moves
    // off.
    page->show();
    moving->raise();
    auto *animation = new QPropertyAnimation(moving, "pos", this);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(slide == Slide::in ? QPoint(w, 0) : QPoint(0, 0));
    animation->setEndValue(slide == Slide::in ? QPoint(0, 0) : QPoint(w, 0));
    return animation;
}

void PageRouter::finishTransition()
{
    if (!m_afterAnimation)
        return;
    // Cleared before stop(), since stopping emits finished and the handler must find the member
    // empty.
    auto after = std::exchange(m_afterAnimation, {});
    if (m_animation)
        m_animation->stop();
    after();
}

void PageRouter::syncLayers()
{
    Entry *t = top();
    for (const auto &entry : m_stack) {
        // Deleted frames are dropped, and only the top entry's dialogs are visible, so dialogs of
        // covered pages hide.
        std::erase_if(entry->dialogs, [](const QPointer<DialogFrame> &f) { return f.isNull(); });
        for (const QPointer<DialogFrame> &frame : entry->dialogs)
            frame->setVisible(entry.get() == t);
    }
    // The dialog layer shows only when the top page has dialogs; the newest one is raised and
    // focused.
    const bool anyDialog = t && !t->dialogs.empty();
    m_dialogLayer->setVisible(anyDialog);
    if (anyDialog) {
        DialogFrame *frame = t->dialogs.back();
        frame->raise();
        frame->setFocus(Qt::OtherFocusReason);
    }
}

void PageRouter::showDialog(QWidget *content, DialogOptions options)
{
    Entry *t = top();
    if (!t) {
        MyLog::error(QStringLiteral("no page to show a dialog on"));
        // With no page to own the dialog, the content is deleted here.
        delete content;
        return;
    }
    auto *frame = new DialogFrame(content, std::move(options), m_dialogLayer);
    frame->setGeometry(m_dialogLayer->rect());
    connect(frame, &DialogFrame::dismissRequested, this, [this, frame] { closeDialog(frame->content()); });
    t->dialogs.push_back(frame);
    syncLayers();
}

void PageRouter::closeDialog(QWidget *widget)
{
    if (!widget)
        return;
    for (const auto &entry : m_stack) {
        auto &dialogs = entry->dialogs;
        for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
            DialogFrame *frame = *it;
            // A frame matches when its content is the widget or contains it, so a widget inside a
            // dialog can close that dialog.
            if (!frame || (frame->content() != widget && !frame->content()->isAncestorOf(widget)))
                continue;
            // The loop returns right after erasing, so the invalid iterator is never advanced.
            dialogs.erase(it);
            frame->hide();
            frame->deleteLater();
            syncLayers();
            // Focus goes back only when this entry has no dialogs left and the earlier focus
            // widget is still visible.
            if (dialogs.empty() && frame->focusBefore() && frame->focusBefore()->isVisible())
                frame->focusBefore()->setFocus(Qt::OtherFocusReason);
            // onClosed runs after the layers are synced, so a callback that opens another dialog
            // sees the current state.
            if (frame->options().onClosed)
                ErrorZone::run(frame->options().onClosed);
            return;
        }
    }
}

int PageRouter::dialogCount() const { return top() ? int(top()->dialogs.size()) : 0; }

bool PageRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Resize)
        return false;
    if (watched == m_pagesLayer) {
        // A running slide ends first, because its positions were computed from the old width.
        finishTransition();
        for (const auto &entry : m_stack) {
            if (entry->page)
                entry->page->setGeometry(m_pagesLayer->rect());
        }
    } else if (watched == m_dialogLayer) {
        for (const auto &entry : m_stack) {
            for (const QPointer<DialogFrame> &frame : entry->dialogs) {
                if (frame)
                    frame->setGeometry(m_dialogLayer->rect());
            }
        }
    }
    // Returns false so both layers still handle their own resize.
    return false;
}
