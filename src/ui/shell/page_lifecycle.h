#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// Shows `child` and reports whether it can be seen: onChange(appeared) runs each time the
// visible part of the child goes from nothing to something or back.
class PageLifecycle : public QWidget
{
    Q_OBJECT
public:
    PageLifecycle(QWidget *child, std::function<void(bool appeared)> onChange, QWidget *parent = nullptr);

    bool appeared() const { return m_appeared; }
    // Stops the reports (a page being destroyed must not hear about its own teardown).
    void stopReporting() { onChange = nullptr; }
    // The share of the child's area inside its window, 0 when hidden.
    qreal visibleFraction() const { return m_fraction; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAncestors();
    void recompute();
    qreal computeFraction() const;

    std::function<void(bool)> onChange;
    QWidget *child;
    bool m_appeared = false;
    qreal m_fraction = 0;
    QList<QPointer<QWidget>> m_watched;
};

// A page whose content is built by buildRealContent() and wrapped in a PageLifecycle.
// Build it through makePage<T>(), which builds the content once the object is complete.
class PageLifeCyclePage : public QWidget
{
    Q_OBJECT
public:
    explicit PageLifeCyclePage(QWidget *parent = nullptr);
    ~PageLifeCyclePage() override;

    void build();
    PageLifecycle *lifecycle() const { return m_lifecycle; }

protected:
    virtual QWidget *buildRealContent() = 0;
    // Called with every change of visibility; pages that care override it.
    virtual void onPageVisibilityChanged(bool appeared) { Q_UNUSED(appeared); }

private:
    PageLifecycle *m_lifecycle = nullptr;
};

template <class T, class... Args>
T *makePage(Args &&...args)
{
    auto *page = new T(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<PageLifeCyclePage, T>)
        page->build();
    return page;
}
