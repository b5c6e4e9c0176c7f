/*
 * Makes the wizard's small parts: fixed-size pill buttons, plain-text white labels, and rounded
 * panels whose style sheet also carries the text-box rules, so any line or text edit inside a
 * panel takes them.
 */
#include "knowledge/view/wizard_widgets.h"

#include "ui/widgets/new_ai_btn_view.h"

#include <QLabel>
#include <QWidget>

namespace WizardWidgets {
NewAiBtnView *stepButton(const QString &text, std::function<void()> onTap, int width)
{
    auto *b = new NewAiBtnView(std::move(onTap), text, 40, NewAiBtnView::style(16, false), true, QColor(0xFF3A3A3A));
    // The fixed size matches the height of 40 handed to the button, so only the width varies.
    b->setFixedSize(width, 40);
    return b;
}

QLabel *label(const QString &text, int pixelSize, bool bold)
{
    auto *l = new QLabel(text);
    // Plain text keeps markup characters in the text from being rendered.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: %1px;%2")
                         .arg(pixelSize)
                         .arg(bold ? QStringLiteral(" font-weight: bold;") : QString()));
    return l;
}

QString boxStyle()
{
    return QStringLiteral("QLineEdit, QPlainTextEdit { color: white; background: #1f1f1f; border: 1px solid #3a3a3a;"
                          " border-radius: 8px; padding: 6px 10px; font-size: 14px; }"
                          " QLineEdit:disabled, QPlainTextEdit:disabled { color: #8a8a8a; }");
}

void makePanel(QWidget *widget)
{
    // A plain QWidget paints a style-sheet background only with this attribute.
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setObjectName(QStringLiteral("wizardPanel"));
    widget->setStyleSheet(QStringLiteral("#wizardPanel { background: #292929; border-radius: 20px; }") + boxStyle());
}
} // namespace WizardWidgets
