#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Saving images to a file the user picks and copying them to the clipboard. Every step
// is asynchronous on the UI thread and ends with its own toast.
class SavePhotoUtils
{
public:
    SavePhotoUtils() = delete;

    // Asks for a target file ("保存为", `fileName` suggested) and saves the image there.
    static void savePhoto(const QString &url, const QString &fileName);
    // The cached copy of the image, downloaded when it is not there yet; none after the
    // toast "取消保存" when it cannot be fetched.
    static void savePhotoToCache(const QString &url, std::function<void(std::optional<QString> path)> done);
    // One plain GET of `url` written to `path`, replacing it only after a complete 2xx body.
    static void _downloadAndSaveImage(const QString &url, const QString &path, std::function<void(bool ok)> done);
    // Puts the image on the system clipboard as a picture.
    static void copyImageToClipboard(const QString &url);

    // `name` without the characters a Windows file name cannot hold.
    static QString cleanFileName(const QString &name);
};
