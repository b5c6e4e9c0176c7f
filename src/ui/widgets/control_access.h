#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// What a screen reader hears of the app's own controls, on Qt's accessibility: one factory
// answers for every InkWell (role, name, state, press action) and for widgets given a role
// here (a dialog, a menu, a list). Qt hands the same interfaces to AT-SPI and UI Automation.
namespace ControlAccess {

// Installs the factory once; every InkWell does it, so a new control needs nothing more.
void install();

// `widget` is met as `role` (named by its accessible name, else the labels inside it).
void setRole(QWidget *widget, QAccessible::Role role);
// The role given by setRole, or NoRole.
QAccessible::Role roleOf(const QWidget *widget);

// The texts of the visible labels under `widget`, whole (an elided label's full text), in
// reading order, joined by a space; icon-font glyphs left out.
QString shownText(const QWidget *widget);

// `text` without icon-font glyphs (private-use code points) and the blanks they leave.
QString withoutGlyphs(const QString &text);

} // namespace ControlAccess
