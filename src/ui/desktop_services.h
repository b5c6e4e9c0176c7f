#pragma once

#include "base/file_picker.h"
#include "base/system_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The desktop side of SystemServices and FilePicker: the clipboard, native file dialogs
// opened without a nested loop, and the preview dialog shown in the window's dialog layer.
class DesktopServices final : public SystemServices, public FilePicker
{
public:
    // `window` parents the file dialogs and sizes the preview; it may be null.
    explicit DesktopServices(QWidget *window);

    void setClipboardText(const QString &text) override;
    bool setClipboardImageFile(const QString &path, QString *error) override;
    void showPreviewFileDialog(const QString &url, ImageOrigin origin) override;

    void pickFiles(Kind kind, bool multiple, const QObject *context,
                   std::function<void(std::vector<KavriPickerResult>)> done) override;
    void pickSaveFile(const QString &title, const QString &suggestedName, const QObject *context,
                      std::function<void(const QString &path)> done) override;

private:
    QPointer<QWidget> m_window;
};
