#include "ui/widgets/control_access.h"

#include "ui/widgets/elided_label.h"
#include "ui/widgets/ink_well.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {
// The widgets given a role, looked up by address: the factory is asked about objects of
// every kind, some half made or half gone, and touches none it does not know.
QHash<const QObject *, QAccessible::Role> &givenRoles()
{
    static QHash<const QObject *, QAccessible::Role> roles;
    return roles;
}

bool isGlyph(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

QString plainOf(const QString &text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// A tool tip as text: the app's tips are escaped markup (plain_tool_tip.h).
QString plainToolTip(const QWidget *widget)
{
    return plainOf(widget->toolTip(), Qt::AutoText).trimmed();
}

// An InkWell: its role, its name (see ink_well.h), its state and its press action.
class InkWellAccessible : public QAccessibleWidget
{
public:
    explicit InkWellAccessible(InkWell *well) : QAccessibleWidget(well, well->accessibleRole()) {}

    InkWell *well() const { return static_cast<InkWell *>(widget()); }

    QAccessible::Role role() const override { return well()->accessibleRole(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return name();
        if (t == QAccessible::Description) {
            const QString described = ControlAccess::withoutGlyphs(widget()->accessibleDescription().isEmpty()
                                                                       ? plainToolTip(widget())
                                                                       : widget()->accessibleDescription());
            return described == name() ? QString() : described;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!well()->isAvailable())
            s.disabled = true;
        const QAccessible::Role r = role();
        if (r == QAccessible::PageTab || r == QAccessible::ListItem) {
            s.selectable = true;
            s.selected = well()->isSelected();
        }
        if (const std::optional<bool> checked = well()->checked()) {
            s.checkable = true;
            s.checked = *checked;
        }
        if (r == QAccessible::Link)
            s.linked = true;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(well()->checked() ? toggleAction() : pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() || action == toggleAction())
            well()->activate();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QString name() const
    {
        for (const QString &candidate : {widget()->accessibleName(), well()->label(),
                                         ControlAccess::shownText(widget()), plainToolTip(widget()),
                                         well()->iconName()}) {
            const QString clean = ControlAccess::withoutGlyphs(candidate);
            if (!clean.isEmpty())
                return clean;
        }
        return QString();
    }
};

// A widget given a role: named by its accessible name, else the labels inside it.
class RoledAccessible : public QAccessibleWidget
{
public:
    RoledAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            QString name = QAccessibleWidget::text(t);
            if (name.isEmpty() && role() != QAccessible::Window)
                name = ControlAccess::shownText(widget());
            return ControlAccess::withoutGlyphs(name);
        }
        return QAccessibleWidget::text(t);
    }
};

// Asked with each class name from the object's own down to QObject: every InkWell is asked
// about as one on the way.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object)
        return nullptr;
    if (className == QLatin1String(InkWell::staticMetaObject.className()))
        return new InkWellAccessible(static_cast<InkWell *>(object));
    const auto given = givenRoles().constFind(object);
    if (given == givenRoles().constEnd())
        return nullptr;
    return new RoledAccessible(static_cast<QWidget *>(object), *given);
}

// The nearest InkWell above `widget`, up to (not including) `root`.
const QWidget *wellBetween(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget->parentWidget(); w && w != root; w = w->parentWidget()) {
        if (qobject_cast<const InkWell *>(w))
            return w;
    }
    return nullptr;
}
} // namespace

namespace ControlAccess {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void setRole(QWidget *widget, QAccessible::Role role)
{
    install();
    if (!givenRoles().contains(widget))
        QObject::connect(widget, &QObject::destroyed, [](QObject *gone) { givenRoles().remove(gone); });
    givenRoles().insert(widget, role);
    // An interface made before the role was given goes, so the next one is made with it (Qt
    // 6.8 makes a window's as soon as it is titled; 6.4 waits until one is asked for).
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessible::Role roleOf(const QWidget *widget)
{
    return givenRoles().value(widget, QAccessible::NoRole);
}

QString shownText(const QWidget *widget)
{
    QStringList parts;
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(widget) || wellBetween(label, widget))
            continue;
        QString text;
        if (!label->accessibleName().isEmpty())
            text = label->accessibleName();
        else if (auto *elided = qobject_cast<const ElidedLabel *>(label))
            text = elided->fullText();
        else
            text = plainOf(label->text(), label->textFormat());
        text = withoutGlyphs(text);
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

QString withoutGlyphs(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!isGlyph(c))
            out.append(QString::fromUcs4(&c, 1));
    }
    return out.simplified();
}

} // namespace ControlAccess
