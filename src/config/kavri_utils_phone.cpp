#include "config/kavri_utils.h"

#include <QRegularExpression>

bool KavriUtils::checkIsPhone(const QString &text)
{
    // Anchored for real ("$" would let a trailing newline through) and ASCII digits only.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("1[0-9]{10}")));
    return pattern.match(text).hasMatch();
}
