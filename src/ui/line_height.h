#pragma once

#include <QTextBlockFormat>

// Lines `factor` × `pixelSize` apart, as the designs' "line height" means, whatever line
// spacing the font (or the fallback font for Chinese) would take of its own.
inline QTextBlockFormat lineHeightFormat(qreal factor, int pixelSize)
{
    QTextBlockFormat format;
    format.setLineHeight(qRound(factor * pixelSize), QTextBlockFormat::FixedHeight);
    return format;
}
