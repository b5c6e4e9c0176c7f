#pragma once

#include <QString>

// A tool tip that shows server or user text literally: Qt reads any tool tip that looks
// like markup as rich text (and loads its images), so the text goes escaped inside <qt>.
inline QString plainToolTip(const QString &text)
{
    return text.isEmpty() ? QString() : QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}
