#pragma once

#include "base/controller.h"
#include "base/file_picker.h"
#include "base/rx.h"
#include "model/paint/ai_paint_option_enums.h"
#include "model/paint/ai_paint_radio_mode_enum.h"
#include "model/paint/ai_paint_style_mode_enum.h"

#include <QStringList>

#include <optional>
#include <vector>

class HomePaintChatController;

// The prompt editor drawer of the painting page: the prompt, the nine parameter choices,
// the three picture lists and the four submissions it hands to the painting controller.
//
// Each picture list holds file paths in the order chosen, then one empty entry (the add
// slot) while there is room for more.
class NewPainEditController : public Controller
{
    Q_OBJECT
public:
    static constexpr int kMaxImages = 3;
    static constexpr int kMaxMixImages = 5;
    static constexpr int kMaxImageToTxtImages = 1;
    static constexpr int kMaxPromptLength = 2000;

    explicit NewPainEditController(QObject *parent = nullptr);

    void onInit() override;

    Rx<QString> promptController;
    Rx<int> promptLength{0};
    Rx<bool> hasPrompt{false};
    Rx<bool> showAdvanced{false};

    RxList<QString> imageList;
    RxList<QString> mixImageList;
    RxList<QString> imageToTxtList;
    Rx<bool> canMix{false};
    Rx<bool> canImageToTxt{false};

    Rx<const AiPaintRadioModeEnum *> curRatio{nullptr};
    Rx<const AiPaintStyleModeEnum *> curStyleMode{nullptr};
    Rx<const AiPaintDimensionsModeEnum *> curDimensionsMode{nullptr};
    Rx<const AiPaintAngleModeEnum *> curAngleMode{nullptr};
    Rx<const AiPaintPeopleShotModeEnum *> curPeopleShotMode{nullptr};
    Rx<const AiPaintLightModeEnum *> curLightMode{nullptr};
    Rx<const AiPaintQualityModeEnum *> curQualityMode{&AiPaintQualityModeEnum::hd};
    Rx<const AiPaintArtModeEnum *> curArtMode{nullptr};
    Rx<const AiPaintVerModeEnum *> curVerMode{nullptr};

    Rx<bool> angleMenuOpen{false};
    Rx<bool> peopleShotMenuOpen{false};
    Rx<bool> lightMenuOpen{false};
    Rx<bool> qualityMenuOpen{false};
    Rx<bool> artMenuOpen{false};
    Rx<bool> verMenuOpen{false};

    // Pictures. Files that are no pictures are refused with an error toast.
    void selectImageFile(const std::vector<KavriPickerResult> &files);
    void deleteImage(qsizetype index);
    void selectImageFileForMix(const std::vector<KavriPickerResult> &files);
    void deleteImageForMix(qsizetype index);
    void selectImageFileForImageToTxt(const std::vector<KavriPickerResult> &files);
    void deleteImageForImageToTxt(qsizetype index);

    // Choices that toggle: choosing the chosen value again clears it.
    void selectImgRatio(const AiPaintRadioModeEnum *value);
    void setCurStyleMode(const AiPaintStyleModeEnum *value);
    void setCurDimensionsMode(const AiPaintDimensionsModeEnum *value);
    // Choices that set.
    void setCurAngleMode(const AiPaintAngleModeEnum *value) { curAngleMode.set(value); }
    void setCurPeopleShotMode(const AiPaintPeopleShotModeEnum *value) { curPeopleShotMode.set(value); }
    void setLightMode(const AiPaintLightModeEnum *value) { curLightMode.set(value); }
    void setQualityMode(const AiPaintQualityModeEnum *value) { curQualityMode.set(value); }
    void setCurArtMode(const AiPaintArtModeEnum *value) { curArtMode.set(value); }
    void setCurVerMode(const AiPaintVerModeEnum *value) { curVerMode.set(value); }

    void clearCurRatio() { curRatio.set(nullptr); }
    void clearCurStyleMode() { curStyleMode.set(nullptr); }
    void clearCurDimensionsMode() { curDimensionsMode.set(nullptr); }
    void clearCurAngleMode() { curAngleMode.set(nullptr); }
    void clearCurPeopleShotMode() { curPeopleShotMode.set(nullptr); }
    void clearLightMode() { curLightMode.set(nullptr); }
    void clearQualityMode() { curQualityMode.set(nullptr); }
    void clearCurArtMode() { curArtMode.set(nullptr); }
    void clearCurVerMode() { curVerMode.set(nullptr); }
    // Clears every choice; the quality becomes none, not its starting value.
    void clearAllSelection();

    // Submissions, each handed to the painting controller.
    void sendImageCode();
    void sendShortenInfo();
    void sendMixImageCode();
    void sendImageToTxtCode();

    // The value named exactly `text`, else null.
    static const AiPaintRadioModeEnum *getRatioEnumFromString(const QString &text);
    static const AiPaintStyleModeEnum *getStyleEnumFromString(const QString &text);

    // The two texts every imagine and shorten carries.
    QString _getTextPrompt() const;
    QString _getParameters() const;

private:
    static void _addImages(RxList<QString> &list, const std::vector<KavriPickerResult> &files, int most);
    static void _removeImage(RxList<QString> &list, qsizetype index);
    static void _resetToAddSlot(RxList<QString> &list);
    // The Base64 text of each file of `paths` (the add slot skipped); none, after an error
    // toast, when a file cannot be read any more.
    static std::optional<QStringList> _readImages(const std::vector<QString> &paths);
    // Empties the prompt box unless the user has typed something else since `sent`.
    void _clearPromptIfStill(const QString &sent);

    HomePaintChatController *m_paint;
};
