/*
 * Implements the shared page, clipboard and file-preview helpers, mostly as thin calls into the
 * navigator, the system services and the toast. The preview helpers work from the text after the
 * last dot of an address, so a query string stays attached to the extension.
 */
#include "config/kavri_utils.h"

#include "base/navigator.h"
#include "base/system_services.h"
#include "base/ui_feedback.h"

#include <QStringList>
#include <algorithm>
#include <QVariantMap>

namespace {
// Lower case, and matched as prefixes of the lower-cased extension by isImageUrl.
const QStringList kImageExtensions = {"jpg",  "jpeg", "png", "gif", "bmp", "webp", "tiff", "tif", "jp2",
                                      "heif", "heic", "svg", "ico", "psd", "cr2",  "nef",  "arw"};
} // namespace

void KavriUtils::goToWebPage(const QString &url, bool isHtml, const QString &title)
{
    nav().toPage(QStringLiteral("WebPage"), QVariantMap{{"url", url}, {"title", title}, {"isHtml", isHtml}});
}

void KavriUtils::copyContent(const QString &text)
{
    systemServices().setClipboardText(text);
    kavriCommonToast(QStringLiteral("复制成功"), 1);
}

QString KavriUtils::getFileExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // For example, "a/b.report.pdf" gives "PDF", and "readme" gives an empty string.
    return dot < 0 ? QString() : path.mid(dot + 1).toUpper();
}

bool KavriUtils::isImageUrl(const QString &url)
{
    const QString ext = getFileExtension(url).toLower();
    // An empty extension matches nothing. An upper-case "JPG" is lowered first and counts.
    return std::any_of(kImageExtensions.begin(), kImageExtensions.end(),
                       [&](const QString &image) { return ext.startsWith(image); });
}

void KavriUtils::showPreviewFileDialog(const QString &url)
{
    systemServices().showPreviewFileDialog(url, ImageOrigin::server);
}

KavriUtils::PreviewKind KavriUtils::previewKindOf(const QString &url)
{
    // Images are tested first, so an address whose extension starts with an image extension and
    // that also contains ".pdf" is shown as an image.
    if (isImageUrl(url))
        return PreviewKind::image;
    if (url.contains(u".pdf", Qt::CaseInsensitive))
        return PreviewKind::pdf;
    if (url.contains(u".html", Qt::CaseInsensitive))
        return PreviewKind::html;
    if (url.contains(u".txt", Qt::CaseInsensitive) || QStringLiteral(".txt").contains(url.toLower()))
        return PreviewKind::txt;
    return PreviewKind::unsupported;
}

QString KavriUtils::unsupportedPreviewText(const QString &url)
{
    return QStringLiteral("暂时不支持预览") + getFileExtension(url) + QStringLiteral("格式的文件");
}
