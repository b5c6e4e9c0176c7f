#pragma once

#include <QString>

#include <functional>

class NewAiBtnView;
class QLabel;
class QWidget;

// Small pieces the two steps of the knowledge-base wizard share.
namespace WizardWidgets {
// A 200 × 40 blue pill button.
NewAiBtnView *stepButton(const QString &text, std::function<void()> onTap, int width = 200);
// A white label of `pixelSize`.
QLabel *label(const QString &text, int pixelSize = 16, bool bold = false);
// The style of the wizard's text boxes.
QString boxStyle();
// Paints `widget`'s ground as a rounded #292929 panel.
void makePanel(QWidget *widget);
} // namespace WizardWidgets
