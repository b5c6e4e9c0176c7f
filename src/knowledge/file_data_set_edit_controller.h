#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "base/text_box_model.h"
#include "model/knowledge/file_part_preview_data.h"
#include "model/knowledge/file_result.h"
#include "net/home_service.h"

#include <QStringList>

#include <functional>
#include <optional>

// The knowledge-base wizard, route "/add_data_set": name, description and documents, then
// the segmentation strategy with a preview; it creates a knowledge base, or, opened with
// {"id", "name", "description"}, adds the documents to that one.
class FileDataSetEditController : public Controller
{
    Q_OBJECT
public:
    static constexpr qint64 kMinMaxLength = 200;
    static constexpr qint64 kMaxMaxLength = 300;

    explicit FileDataSetEditController(QObject *parent = nullptr);

    TextBoxModel nameController;
    TextBoxModel descController;
    TextBoxModel separatorController;
    TextBoxModel maxLengthController;
    Rx<bool> isInfoEditable{true};
    Rx<bool> isAutoStrategy{true};
    Rx<bool> isCustomStrategy{false};
    Rx<bool> removeSpaces{false};
    Rx<qint64> datasetId{0};
    RxList<FileResult> uploadFiles;
    RxList<FilePartPreviewData> previewSegments;
    Rx<int> step{0};

    void onInit() override;

    void setDataSetIdInfo(qint64 id, const QString &name, const QString &description);
    void chooseStrategy(bool automatic);
    void checkNextStep(const std::function<void()> &next);
    // Picks files in the system dialog; the first one picked is checked and uploaded.
    void pickFile();
    void uploadFile(const QString &path);
    void deleteUploadFile(qint64 id);
    void previewPart();
    QStringList _getSpiltContent() const;
    void createDataSet(std::function<void()> done);

private:
    // Name, description (unless locked) and documents; toasts the first that fails.
    bool _checkInfo() const;
    // The custom strategy's checks of the boxes; toasts the first that fails.
    bool _checkCustomBoxes(bool checkRange) const;
    // The maximum length written in its box; none when it is not a whole number.
    std::optional<qint64> _maxLength() const;
    HomeService::SegmentStrategy _strategy() const;
    std::vector<FileResult> _files() const { return uploadFiles.items(); }
    // What a preview is made of: the strategy as it would be sent and the documents.
    struct PreviewBasis {
        HomeService::SegmentStrategy strategy;
        std::vector<qint64> fileIds;
        bool operator==(const PreviewBasis &) const = default;
    };
    PreviewBasis _previewBasis() const;
    // Segments made with other settings or documents than those now chosen are not shown.
    void _dropStalePreview();

    HomeService m_homeService;
    std::optional<PreviewBasis> m_previewed; // what the segments shown were made of
};
