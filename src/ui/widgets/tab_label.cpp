#include "ui/widgets/tab_label.h"

#include <QFont>
#include <QFontMetrics>

namespace {
constexpr int kTabFontSize = 17;
constexpr int kTabMaxWidth = 240;
// More than a tab of kTabMaxWidth can show; eliding looks no further.
constexpr int kTabMaxChars = 200;
} // namespace

QString tabLabel(const QString &name)
{
    // Measured bold, the wider of the two looks.
    QFont font;
    font.setPixelSize(kTabFontSize);
    font.setBold(true);
    return QFontMetrics(font).elidedText(name.left(kTabMaxChars), Qt::ElideRight, kTabMaxWidth);
}
