#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The lines `text` takes when wrapped at `width`, at most `maxLines` of them; when the
// text goes on past them, the last one ends in an ellipsis.
QStringList linesThatFit(const QString &text, const QFont &font, int width, int maxLines);
