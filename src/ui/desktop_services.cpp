/*
 * Implements the clipboard, preview and file-picker services on Qt. Text and images go to the
 * application clipboard, and the preview is a PreviewFileDialog shown through the app dialog
 * layer. Both pickers create a QFileDialog and hand it to runFileDialog, which turns the chosen
 * paths into each caller's result type.
 */
#include "ui/desktop_services.h"

#include "ui/preview_file_dialog.h"
#include "ui/shell/dialog_frame.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QStandardPaths>

namespace {
// Opens `dialog` without blocking; `finish` runs once with the chosen files (none when
// cancelled), unless `context` is gone.
void runFileDialog(QFileDialog *dialog, const QObject *context, std::function<void(const QStringList &)> finish)
{
    // The dialog deletes itself once closed, and every connection below uses it as context, so
    // they all end with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QObject> guard(const_cast<QObject *>(context));
    // The shared flag makes the callback fire at most once, even if both filesSelected and
    // rejected arrive. The QPointer guard skips it when the context was destroyed in the meantime.
    auto done = std::make_shared<bool>(false);
    auto once = [guard, done, finish = std::move(finish)](const QStringList &files) {
        if (*done)
            return;
        *done = true;
        if (guard)
            finish(files);
    };
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, once);
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [once] { once({}); });
    dialog->open();
}
} // namespace

DesktopServices::DesktopServices(QWidget *window) : m_window(window) {}

void DesktopServices::setClipboardText(const QString &text) { QGuiApplication::clipboard()->setText(text); }

bool DesktopServices::setClipboardImageFile(const QString &path, QString *error)
{
    QImageReader reader(path);
    // Auto-transform applies the file's orientation metadata before the image reaches the
    // clipboard.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("clipboard image: ") + reader.errorString();
        return false;
    }
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

void DesktopServices::showPreviewFileDialog(const QString &url, ImageOrigin origin)
{
    // Falls back to the primary screen's available size when no window was given or the window is
    // gone.
    const QSize area = m_window ? m_window->size() : QGuiApplication::primaryScreen()->availableSize();
    auto *content = new PreviewFileDialog(url, area, origin);
    content->setOnClose([content] { closeAppDialog(content); });
    showAppDialog(content);
}

void DesktopServices::pickFiles(Kind kind, bool multiple, const QObject *context,
                                std::function<void(std::vector<KavriPickerResult>)> done)
{
    auto *dialog = new QFileDialog(m_window);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Kinds other than image and document get no filter, so every file is offered.
    if (kind == Kind::image)
        dialog->setNameFilter(QStringLiteral("图片 (*.jpg *.jpeg *.png *.gif *.bmp *.webp)"));
    else if (kind == Kind::document)
        dialog->setNameFilters({QStringLiteral("文档 (*.txt *.pdf)"), QStringLiteral("所有文件 (*)")});
    runFileDialog(dialog, context, [done = std::move(done)](const QStringList &files) {
        std::vector<KavriPickerResult> picked;
        for (const QString &f : files)
            picked.push_back({f});
        done(std::move(picked));
    });
}

void DesktopServices::pickSaveFile(const QString &title, const QString &suggestedName, const QObject *context,
                                   std::function<void(const QString &)> done)
{
    auto *dialog = new QFileDialog(m_window, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Starts in the user's pictures folder with the suggested name preselected; cancelling yields
    // an empty string.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    dialog->setDirectory(folder);
    dialog->selectFile(suggestedName);
    runFileDialog(dialog, context, [done = std::move(done)](const QStringList &files) {
        done(files.isEmpty() ? QString() : files.first());
    });
}
