/*
 * Builds dark right-click menus in two ways. CustomContextMenu holds CustomContextMenuItem
 * actions; each makes an EntryWidget around content from its factory when a menu asks for the
 * action's widget. A click, Enter, Return or Space on that entry closes the nearest enclosing
 * QMenu and then triggers the action, whose triggered signal runs onSelected. styleTextMenu gives
 * plain menus a dark style sheet, and styleToolkitMenus installs one application-wide filter that
 * applies it to each menu polished without a style sheet.
 */
#include "ui/widgets/custom_context_menu.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QColor kEntryColor(0x29, 0x29, 0x29);
const QColor kFocusColor(0x29, 0x29, 0x29, 20);

class EntryWidget : public QWidget
{
public:
    EntryWidget(QWidget *content, QAction *action, QWidget *parent) : QWidget(parent), m_action(action)
    {
        // Makes Qt send HoverEnter and HoverLeave, which event() turns into repaints of the
        // highlight.
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        auto *layout = new QVBoxLayout(this);
        // The content is the whole entry: it brings its own size and inner space.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        // Mouse events pass through the content, so the entry itself gets every press and release.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool active = underMouse() || hasFocus();
        p.fillRect(rect(), active ? kFocusColor : kEntryColor);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the entry, after dragging away, selects nothing.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        select();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            select();
        else
            QWidget::keyPressEvent(event);
    }

private:
    void select()
    {
        // Close first: the action may open a dialog of its own.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *menu = qobject_cast<QMenu *>(w)) {
                menu->close();
                break;
            }
        }
        m_action->trigger();
    }
    QAction *m_action;
};

// Styles a menu as it is polished, before it measures its entries and places itself.
class ToolkitMenuStyler : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            auto *menu = qobject_cast<QMenu *>(watched);
            // Menus with a style sheet of their own, such as CustomContextMenu, keep it.
            if (menu && menu->styleSheet().isEmpty())
                styleTextMenu(menu);
        }
        // Always false, so the polish goes on to the menu as usual.
        return false;
    }
};
} // namespace

CustomContextMenuItem::CustomContextMenuItem(ContentFactory content, std::function<void()> onSelected,
                                             QObject *parent)
    : QWidgetAction(parent), m_content(std::move(content))
{
    // The callback is moved into the slot; an empty function makes triggering do nothing more.
    connect(this, &QAction::triggered, this, [fn = std::move(onSelected)] {
        if (fn)
            fn();
    });
}

// A fresh content widget on each call; the entry's layout makes it the entry's child.
QWidget *CustomContextMenuItem::createWidget(QWidget *parent) { return new EntryWidget(m_content(), this, parent); }

CustomContextMenu::CustomContextMenu(QWidget *parent) : QMenu(parent)
{
    // Without frame or shadow, only the style sheet's rounded, padded background shows over the
    // translucent window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(350);
    setStyleSheet(QStringLiteral("QMenu { background: #292929; border-radius: 10px; padding: 4px; border: none; }"));
}

void styleTextMenu(QMenu *menu)
{
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background: #292929; color: white; border: 1px solid #3a3a3e; padding: 4px 0; }"
        "QMenu::item { background: transparent; padding: 5px 24px; }"
        "QMenu::item:selected { background: #3a3a3e; }"
        "QMenu::item:disabled { color: #7a7a7a; }"
        "QMenu::separator { height: 1px; background: #3a3a3e; margin: 4px 8px; }"));
}

void styleToolkitMenus()
{
    // A second call finds the filter and returns; if it was destroyed along with the application,
    // a later call makes a new one.
    static QPointer<ToolkitMenuStyler> styler;
    if (styler)
        return;
    styler = new ToolkitMenuStyler(qApp);
    qApp->installEventFilter(styler);
}
