#include "webview/helper_accessible.h"

#include <QAccessibleObject>
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

namespace {
// The application as Qt has it, and after its windows the views in the program's window.
class HelperApplicationAccessible final : public QAccessibleApplication
{
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(embedded().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleApplication::childCount();
        if (index < own)
            return QAccessibleApplication::child(index);
        const QWidgetList views = embedded();
        return index - own < views.size() ? QAccessible::queryAccessibleInterface(views.at(index - own)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int own = QAccessibleApplication::indexOfChild(child);
        if (own >= 0 || !child)
            return own;
        const int at = int(embedded().indexOf(qobject_cast<QWidget *>(child->object())));
        return at < 0 ? -1 : QAccessibleApplication::childCount() + at;
    }

private:
    // Top-level widgets whose window has a parent: the program's, which Qt knows as foreign.
    static QWidgetList embedded()
    {
        QWidgetList views;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() && widget->windowHandle()->parent() && widget->isVisible())
                views << widget;
        }
        return views;
    }
};

QAccessibleInterface *applicationFactory(const QString &, QObject *object)
{
    return object && object == qApp ? new HelperApplicationAccessible : nullptr;
}
} // namespace

void readPagesToScreenReaders()
{
    // Still nothing is built unless an assistive technology switches Qt's accessibility on.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    QAccessible::installFactory(applicationFactory);
}
