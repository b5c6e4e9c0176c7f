#pragma once

#include "base/image_origin.h"

#include <QString>

// The system as logic sees it: clipboard and the file preview dialog. The shell installs
// the desktop implementation at start-up; tests install a recording one.
class SystemServices
{
public:
    virtual ~SystemServices() = default;

    virtual void setClipboardText(const QString &text) = 0;
    // Puts the picture of a local image file on the clipboard; false with `error` set
    // when the file holds no readable image.
    virtual bool setClipboardImageFile(const QString &path, QString *error) = 0;
    virtual void showPreviewFileDialog(const QString &url, ImageOrigin origin) = 0;

    static void install(SystemServices *services);
    static SystemServices *instance();
};

// Never null: before install every call does nothing.
SystemServices &systemServices();
