/*
 * Drives the knowledge-base wizard. It checks the name, description and uploaded files, builds the
 * segmentation strategy from the auto flag or the custom boxes, asks for a segment preview, and
 * then creates a knowledge base or links the files to an existing one. The constructor listens to
 * the strategy flags, the two custom boxes and the file list, so a shown preview is cleared once
 * what it was made from no longer matches. createDataSet creates when datasetId is below 1 and
 * links otherwise, then fires RefreshDataSetListEvent.
 */
#include "knowledge/file_data_set_edit_controller.h"

#include "base/event_manager.h"
#include "base/file_picker.h"
#include "base/navigator.h"
#include "base/ui_feedback.h"
#include "config/app_events.h"
#include "config/kavri_utils.h"

namespace {
constexpr int kErrorToast = 2;

void toastError(const char *text) { kavriCommonToast(QString::fromUtf8(text), kErrorToast); }
} // namespace

FileDataSetEditController::FileDataSetEditController(QObject *parent) : Controller(parent)
{
    // Each of these values feeds _previewBasis(), so a change to any of them may leave the shown
    // segments stale.
    const auto check = [this] { _dropStalePreview(); };
    isAutoStrategy.listen(this, check);
    removeSpaces.listen(this, check);
    separatorController.listen(this, check);
    maxLengthController.listen(this, check);
    uploadFiles.listen(this, check);
}

void FileDataSetEditController::onInit()
{
    // Opened without arguments, the info stays editable and datasetId stays 0, which createDataSet
    // takes as a request to create.
    const QVariantMap arguments = nav().arguments().toMap();
    if (!arguments.isEmpty()) {
        setDataSetIdInfo(arguments.value(QStringLiteral("id")).toLongLong(),
                         arguments.value(QStringLiteral("name")).toString(),
                         arguments.value(QStringLiteral("description")).toString());
    }
    // "0" parses as a number but lies outside 200–300. A custom preview is therefore refused until
    // a value in range is typed, while creating (no range check) accepts it.
    maxLengthController.setText(QStringLiteral("0"));
}

// Locking the info means _checkInfo no longer requires the name and description to be filled.
void FileDataSetEditController::setDataSetIdInfo(qint64 id, const QString &name, const QString &description)
{
    nameController.setText(name);
    descController.setText(description);
    datasetId.set(id);
    isInfoEditable.set(false);
}

void FileDataSetEditController::chooseStrategy(bool automatic)
{
    // The two flags are kept opposite. The custom checks read isCustomStrategy, while the strategy
    // sent reads isAutoStrategy.
    isAutoStrategy.set(automatic);
    isCustomStrategy.set(!automatic);
}

void FileDataSetEditController::checkNextStep(const std::function<void()> &next)
{
    // next runs only when every check passed; a null next is skipped.
    if (_checkInfo() && next)
        next();
}

bool FileDataSetEditController::_checkInfo() const
{
    // The locked name and description of an existing knowledge base are not the user's to fix.
    if (isInfoEditable() && nameController.text().isEmpty()) {
        toastError("请输入知识库的名称");
        return false;
    }
    if (isInfoEditable() && descController.text().isEmpty()) {
        toastError("请输入知识库的描述");
        return false;
    }
    if (uploadFiles.isEmpty()) {
        toastError("请上传文件");
        return false;
    }
    return true;
}

void FileDataSetEditController::pickFile()
{
    FilePicker::instance().pickFiles(FilePicker::Kind::document, true, this,
                                     [this](const std::vector<KavriPickerResult> &files) {
                                         if (files.empty())
                                             return;
                                         // Only the first picked file is checked. If it fails the
                                         // check, nothing is uploaded.
                                         if (KavriUtils::isFileDataSetUploadFileValid(files.front().path))
                                             uploadFile(files.front().path);
                                     });
}

void FileDataSetEditController::uploadFile(const QString &path)
{
    // Only a successful upload is appended. The append notifies the list's listeners, which may
    // drop a stale preview.
    m_homeService.uploadDataSetFile(this, path, [this](const FileResult &result) { uploadFiles.append(result); });
}

void FileDataSetEditController::deleteUploadFile(qint64 id)
{
    // Only files that carry an id can match, and all files with that id are removed.
    uploadFiles.removeWhere([id](const FileResult &f) { return f.id && *f.id == id; });
}

QStringList FileDataSetEditController::_getSpiltContent() const
{
    QStringList out;
    // Splits on ASCII commas, then on fullwidth commas, and drops empty pieces: "a,,b，c" gives [a,
    // b, c]. Pieces are not trimmed.
    for (const QString &piece : separatorController.text().split(QLatin1Char(','))) {
        for (const QString &part : piece.split(QChar(0xFF0C))) {
            if (!part.isEmpty())
                out << part;
        }
    }
    return out;
}

std::optional<qint64> FileDataSetEditController::_maxLength() const
{
    bool ok = false;
    // Text that is not a whole number, such as "250px" or "", leaves ok false and yields no value.
    const qint64 value = maxLengthController.text().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool FileDataSetEditController::_checkCustomBoxes(bool checkRange) const
{
    // The separator box fails when it holds only whitespace. The max-length box fails here only
    // when truly empty; other bad text is caught by the parse below.
    if (separatorController.text().trimmed().isEmpty()) {
        toastError("请输入分割的标志符");
        return false;
    }
    if (maxLengthController.text().isEmpty()) {
        toastError("请输入分割的最大数");
        return false;
    }
    // Example: "250" passes both when previewing and when creating; "150" passes only when
    // creating; "abc" fails both.
    const auto max = _maxLength();
    // Without a fresh preview any whole number goes; one that is no number never does.
    if (!max || (checkRange && (*max < kMinMaxLength || *max > kMaxMaxLength))) {
        toastError("最大数只支持200-300");
        return false;
    }
    return true;
}

HomeService::SegmentStrategy FileDataSetEditController::_strategy() const
{
    HomeService::SegmentStrategy strategy;
    strategy.autoStrategy = isAutoStrategy();
    // Under the auto strategy the custom fields keep their defaults. Edits to the hidden custom
    // boxes then leave the strategy, and so the preview basis, unchanged.
    if (!strategy.autoStrategy) {
        strategy.removeWhitespace = removeSpaces();
        strategy.separators = _getSpiltContent();
        // Text that is not a number is sent as 0.
        strategy.maxLength = _maxLength().value_or(0);
    }
    return strategy;
}

void FileDataSetEditController::previewPart()
{
    if (uploadFiles.isEmpty())
        return toastError("请先上传文件");
    if (isCustomStrategy() && !_checkCustomBoxes(true))
        return;
    // The basis is captured when the request is sent. The reply is thus tied to the settings it
    // was made from, not to those current when it arrives.
    m_homeService.previewFilePart(
        this, _files(), _strategy(),
        [this, basis = _previewBasis()](const FilePartResult &result) {
            m_previewed = basis;
            previewSegments.assignAll(result.segments);
            _dropStalePreview(); // the settings changed while it was on its way
        },
        [this](const QString &msg) {
            kavriCommonToast(msg, kErrorToast);
            // On failure no basis is kept, so later changes have no preview to clear.
            m_previewed.reset();
            previewSegments.clear();
        });
}

FileDataSetEditController::PreviewBasis FileDataSetEditController::_previewBasis() const
{
    PreviewBasis basis{_strategy(), {}};
    // A file without an id counts as -1, keeping one entry per file. Order counts in the
    // comparison.
    for (const FileResult &f : uploadFiles)
        basis.fileIds.push_back(f.id.value_or(-1));
    return basis;
}

void FileDataSetEditController::_dropStalePreview()
{
    // Nothing happens when no preview is held or the basis still matches. Changing a setting and
    // changing it back, both before the reply arrives, keeps that preview.
    if (!m_previewed || *m_previewed == _previewBasis())
        return;
    m_previewed.reset();
    previewSegments.clear();
}

void FileDataSetEditController::createDataSet(std::function<void()> done)
{
    if (!_checkInfo())
        return;
    if (isCustomStrategy() && !_checkCustomBoxes(false))
        return;
    // An id below 1 means there is no knowledge base yet, so one is created; otherwise the files
    // are linked to the existing one.
    if (datasetId() < 1) {
        m_homeService.createDataSet(
            this, nameController.text(), descController.text(), _files(), _strategy(),
            [this, done](const CreateDataSetResult &result) {
                // done runs before datasetId is updated, so it still sees the old id.
                if (done)
                    done();
                // A reply without dataset_id leaves datasetId at 0, so another call would create
                // again.
                if (result.dataset_id)
                    datasetId.set(*result.dataset_id);
                EventManager::fireEvent(RefreshDataSetListEvent{false});
            },
            {});
        return;
    }
    m_homeService.linkDocToDataSet(
        this, datasetId(), _files(), _strategy(),
        [done] {
            if (done)
                done();
            // The event carries true after linking and false after creating.
            EventManager::fireEvent(RefreshDataSetListEvent{true});
        },
        {});
}
