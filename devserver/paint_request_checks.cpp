/*
 * Checks the fields of a drawing request and throws Rejected with kBadRequest at the first
 * failure. The bot type must equal one fixed value, and each picture must be the PNG data-URL
 * prefix followed by non-empty Base64 text.
 */
#include "devserver/paint_request_checks.h"

#include <QRegularExpression>

namespace devserver {
void checkBot(const Fields &b)
{
    if (b.text("botType") != QLatin1String("MID_JOURNEY"))
        throw Rejected{kBadRequest, QStringLiteral("botType 只支持 MID_JOURNEY")};
}

void checkImage(const QString &image, const QString &key)
{
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    if (!image.startsWith(kImagePrefix) || !base64.match(image.mid(kImagePrefix.size())).hasMatch())
        throw Rejected{kBadRequest, QStringLiteral("参数 %1 应为 data:image/png;base64, 开头的图片").arg(key)};
}

QStringList checkedImages(const Fields &b, const char *key)
{
    const QStringList images = b.texts(key);
    for (qsizetype i = 0; i < images.size(); ++i)
        checkImage(images[i], QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i));
    return images;
}
} // namespace devserver
