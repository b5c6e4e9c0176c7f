#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// A file the user picked in the native file dialog or dropped onto the window.
struct KavriPickerResult {
    QString path;
};

// The native file dialogs as logic sees them. Every call returns at once; `done` runs
// later unless `context` is gone by then. The shell installs the dialog implementation
// at start-up; tests install a fake.
class FilePicker
{
public:
    // image: pictures only; document: txt and pdf offered first, any file after; any: any file.
    enum class Kind { image, document, any };

    virtual ~FilePicker() = default;
    // An empty list means the user cancelled.
    virtual void pickFiles(Kind kind, bool multiple, const QObject *context,
                           std::function<void(std::vector<KavriPickerResult>)> done) = 0;
    // An empty path means the user cancelled.
    virtual void pickSaveFile(const QString &title, const QString &suggestedName, const QObject *context,
                              std::function<void(const QString &path)> done) = 0;

    static void install(FilePicker *picker);
    // Never null: before install every pick is cancelled.
    static FilePicker &instance();
};
