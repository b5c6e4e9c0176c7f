#pragma once

#include "ui/widgets/elided_lines.h"

#include <QString>
#include <QWidget>

// A tool tip that shows server or user text literally: Qt reads any tool tip that looks
// like markup as rich text (and loads its images), so the text goes escaped inside <qt>.
// Qt lays out the whole tip, so long text is cut as a shown line is.
inline QString plainToolTip(const QString &text)
{
    return text.isEmpty() ? QString() : QStringLiteral("<qt>") + shownLine(text).toHtmlEscaped() + QStringLiteral("</qt>");
}

// That tip on `widget`, and its text as what a screen reader is told of it: Qt would hand the
// reader the tip's markup.
inline void setPlainToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(plainToolTip(text));
    widget->setAccessibleDescription(shownLine(text));
}
