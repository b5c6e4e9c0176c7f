/*
 * Saves a remote image to a file the user picks, fetches a cached copy of it, and copies it to the
 * clipboard, all through callbacks on the shared download cache. savePhoto cleans the suggested
 * name, asks for a path, then downloads straight to that path. copyImageToClipboard goes through
 * savePhotoToCache and hands the cached file to the system clipboard. Each path ends with its own
 * toast, and the loading indicator shown at the start is dismissed on every exit.
 */
#include "ui/save_photo_utils.h"

#include "base/download_cache.h"
#include "base/error_zone.h"
#include "base/file_picker.h"
#include "base/my_log.h"
#include "base/system_services.h"
#include "base/ui_feedback.h"

#include <QRegularExpression>

namespace {
// The helpers are static; their callbacks live as long as the download cache does.
QObject *anchor() { return &DownloadCache::instance(); }

// The same "取消保存" toast is used both when the user cancels and when a download fails.
void toastCancelled() { kavriCommonToast(QStringLiteral("取消保存"), 2); }
} // namespace

QString SavePhotoUtils::cleanFileName(const QString &name)
{
    static const QRegularExpression forbidden(QStringLiteral(R"([<>:"/\\|?*\x00-\x1f])"));
    QString cleaned = name;
    cleaned.remove(forbidden);
    // Trailing dots and spaces are then chopped, so "a/b?.jpg. " becomes "ab.jpg". A name made
    // only of such characters comes back empty.
    while (cleaned.endsWith(QLatin1Char('.')) || cleaned.endsWith(QLatin1Char(' ')))
        cleaned.chop(1);
    return cleaned;
}

void SavePhotoUtils::savePhoto(const QString &url, const QString &fileName)
{
    FilePicker::instance().pickSaveFile(QStringLiteral("保存为"), cleanFileName(fileName), anchor(),
                                        [url](const QString &path) {
                                            // An empty path means the picker was cancelled;
                                            // nothing is downloaded and no loading indicator was
                                            // shown.
                                            if (path.isEmpty()) {
                                                toastCancelled();
                                                return;
                                            }
                                            // The loading indicator appears only once a path is
                                            // chosen. Every branch of the download callback
                                            // dismisses it.
                                            showLoading(QStringLiteral("保存中"));
                                            _downloadAndSaveImage(url, path, [path](bool ok) {
                                                if (!ok) {
                                                    dismissLoading();
                                                    toastCancelled();
                                                    return;
                                                }
                                                MyLog::consolePrint(QStringLiteral("保存的文件路径: ") + path);
                                                dismissLoading();
                                                kavriCommonToast(QStringLiteral("保存成功"), 1);
                                            });
                                        });
}

void SavePhotoUtils::_downloadAndSaveImage(const QString &url, const QString &path, std::function<void(bool)> done)
{
    // The callback is tied to the cache's lifetime through anchor(), so it is dropped rather than
    // run if the cache goes away first.
    DownloadCache::instance().downloadToFile(url, path, anchor(),
                                             [done = std::move(done)](const DownloadCache::Result &r) { done(r.ok()); });
}

void SavePhotoUtils::savePhotoToCache(const QString &url, std::function<void(std::optional<QString>)> done)
{
    // Looks up the cached file for url, downloading it first when it is missing.
    DownloadCache::instance().getSingleFile(url, anchor(), [done = std::move(done)](const DownloadCache::Result &r) {
        // The loading indicator is dismissed here on both success and failure, before done runs.
        dismissLoading();
        if (!r.ok()) {
            toastCancelled();
            done(std::nullopt);
            return;
        }
        // On success done receives the path of the cached file, not a copy of it.
        done(r.path);
    });
}

void SavePhotoUtils::copyImageToClipboard(const QString &url)
{
    showLoading(QStringLiteral("复制图片到剪贴板中"));
    savePhotoToCache(url, [](std::optional<QString> path) {
        if (!path) {
            kavriCommonToast(QStringLiteral("复制失败"), 2);
            dismissLoading();
            return;
        }
        QString error;
        // The clipboard gets the cached file's path, and any failure text comes back through
        // error.
        if (!systemServices().setClipboardImageFile(*path, &error)) {
            // No toast for a clipboard failure: it goes to the uncaught-error log.
            dismissLoading();
            // A clipboard failure is reported to ErrorZone with the error text, not shown as a
            // toast.
            ErrorZone::report(error);
            return;
        }
        kavriCommonToast(QStringLiteral("复制图片到剪贴板成功"), 1);
        dismissLoading();
    });
}
