/*
 * Holds the state of the painting prompt editor and turns it into four kinds of submission to the
 * painting controller found at construction. onInit fills the prompt and two choices from the
 * route arguments. It also starts each picture list with only its add slot and keeps the prompt
 * flags in step with the text. The picture helpers keep each list as chosen paths followed by the
 * add slot until the list is full. Each send hands its texts or Base64 pictures over with success
 * and failure callbacks, and it resets the inputs it used only inside the success callback. A
 * QPointer guards that callback in case the editor is gone.
 */
#include "paint/new_pain_edit_controller.h"

#include "base/image_probe.h"
#include "base/my_log.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "base/ui_feedback.h"
#include "paint/home_paint_chat_controller.h"

#include <QFile>
#include <QPointer>

#include <algorithm>

namespace {
// The add slot entry. Every helper finds it with isEmpty rather than by its position alone.
const QString kAddSlot;

// The add slot, when present, is always the last entry, so only the back is checked.
bool hasAddSlot(const RxList<QString> &list) { return !list.isEmpty() && list.items().back().isEmpty(); }

// For example, {a, b, add slot} counts 2, and a full {a, b, c} with no slot counts 3.
qsizetype pictureCount(const RxList<QString> &list) { return list.size() - (hasAddSlot(list) ? 1 : 0); }

// A prompt of blanks (spaces, tabs, line breaks, full-width spaces) asks for nothing.
bool asksForSomething(const QString &prompt)
{
    return std::any_of(prompt.begin(), prompt.end(), [](QChar c) { return !c.isSpace(); });
}

// The request text of a choice, nothing for none.
template <class E>
QString apiValueOf(const E *value)
{
    return value ? value->getApiValue() : QString();
}

// Sets `choice` to `value`, or clears it when `value` is already chosen.
template <class E>
void toggle(Rx<const E *> &choice, const E *value)
{
    choice.set(choice() == value ? nullptr : value);
}
} // namespace

// m_paint is looked up once here, and every send checks it for null before using it.
NewPainEditController::NewPainEditController(QObject *parent)
    : Controller(parent), m_paint(Registry::find<HomePaintChatController>())
{
}

void NewPainEditController::onInit()
{
    // A null result from either lookup leaves that choice unset.
    const QVariantMap arguments = nav().arguments().toMap();
    promptController.set(arguments.value(QStringLiteral("prompt")).toString());
    // curRatio starts null, so the toggle here sets the ratio rather than clearing it; the same
    // holds for the style below.
    if (const AiPaintRadioModeEnum *ratio = getRatioEnumFromString(arguments.value(QStringLiteral("ratio")).toString()))
        selectImgRatio(ratio);
    if (const AiPaintStyleModeEnum *style = getStyleEnumFromString(arguments.value(QStringLiteral("style")).toString()))
        setCurStyleMode(style);
    // The counter starts from the route's prompt too, so it never shows 0 over a filled box.
    hasPrompt.set(asksForSomething(promptController()));
    promptLength.set(int(promptController().size()));
    // Every list starts as just the add slot. This start is needed because _addImages adds nothing
    // when no slot ends the list.
    mixImageList.assignAll({kAddSlot});
    imageToTxtList.assignAll({kAddSlot});
    imageList.assignAll({kAddSlot});
    // From here on, each edit of the prompt recomputes both flags, matching the starting values
    // set above.
    promptController.listen(this, [this] {
        hasPrompt.set(asksForSomething(promptController()));
        promptLength.set(int(promptController().size()));
    });
}

const AiPaintRadioModeEnum *NewPainEditController::getRatioEnumFromString(const QString &text)
{
    return AiPaintRadioModeEnum::byName(text);
}

const AiPaintStyleModeEnum *NewPainEditController::getStyleEnumFromString(const QString &text)
{
    return AiPaintStyleModeEnum::byName(text);
}

// Files that are not pictures are dropped with one toast, even when other files are kept. Pictures
// beyond the room left are dropped without notice.
void NewPainEditController::_addImages(RxList<QString> &list, const std::vector<KavriPickerResult> &files, int most)
{
    QStringList pictures;
    bool refused = false;
    for (const KavriPickerResult &file : files) {
        if (ImageProbe::isImageFile(file.path))
            pictures << file.path;
        else
            refused = true;
    }
    if (refused)
        kavriCommonToast(QStringLiteral("只能选择图片文件"), 2);
    std::vector<QString> items = list.items();
    if (items.empty() || !items.back().isEmpty())
        return; // no add slot: the list is full
    // Room counts the add slot as a place. With most 3 and {a, slot}, room is 3 + 1 - 2 = 2, so b
    // and c go in before the slot, giving {a, b, c, slot}.
    const qsizetype room = most + 1 - qsizetype(items.size());
    for (qsizetype i = 0; i < std::min(room, pictures.size()); ++i)
        items.insert(items.end() - 1, pictures[i]);
    // That list has 4 entries, more than 3, so the slot is dropped and the full list shows no add
    // place.
    if (qsizetype(items.size()) > most)
        items.pop_back();
    list.assignAll(std::move(items));
}

void NewPainEditController::_removeImage(RxList<QString> &list, qsizetype index)
{
    // The add slot itself and any index outside the list are ignored.
    if (index < 0 || index >= list.size() || list[index].isEmpty())
        return;
    std::vector<QString> items = list.items();
    items.erase(items.begin() + index);
    // A full list ends with a picture, so the slot comes back after a removal. Removing the only
    // picture of a one-picture list leaves it empty, so it gets the slot too.
    if (items.empty() || !items.back().isEmpty())
        items.push_back(kAddSlot);
    list.assignAll(std::move(items));
}

void NewPainEditController::_resetToAddSlot(RxList<QString> &list) { list.assignAll({kAddSlot}); }

void NewPainEditController::selectImageFile(const std::vector<KavriPickerResult> &files)
{
    _addImages(imageList, files, kMaxImages);
}

void NewPainEditController::deleteImage(qsizetype index) { _removeImage(imageList, index); }

void NewPainEditController::selectImageFileForMix(const std::vector<KavriPickerResult> &files)
{
    _addImages(mixImageList, files, kMaxMixImages);
    // The size counts the add slot. Two pictures plus the slot make 3, one picture plus the slot
    // makes 2, and a full list of five makes 5. So canMix means at least two pictures.
    canMix.set(mixImageList.size() > 2);
}

void NewPainEditController::deleteImageForMix(qsizetype index)
{
    _removeImage(mixImageList, index);
    canMix.set(mixImageList.size() > 2);
}

void NewPainEditController::selectImageFileForImageToTxt(const std::vector<KavriPickerResult> &files)
{
    _addImages(imageToTxtList, files, kMaxImageToTxtImages);
    // pictureCount leaves out the slot, so one picture is enough.
    canImageToTxt.set(pictureCount(imageToTxtList) > 0);
}

void NewPainEditController::deleteImageForImageToTxt(qsizetype index)
{
    _removeImage(imageToTxtList, index);
    canImageToTxt.set(pictureCount(imageToTxtList) > 0);
}

void NewPainEditController::selectImgRatio(const AiPaintRadioModeEnum *value) { toggle(curRatio, value); }
void NewPainEditController::setCurStyleMode(const AiPaintStyleModeEnum *value) { toggle(curStyleMode, value); }
void NewPainEditController::setCurDimensionsMode(const AiPaintDimensionsModeEnum *value)
{
    toggle(curDimensionsMode, value);
}

void NewPainEditController::clearAllSelection()
{
    clearCurStyleMode();
    clearCurRatio();
    clearCurAngleMode();
    clearCurArtMode();
    clearCurDimensionsMode();
    clearCurPeopleShotMode();
    clearCurVerMode();
    clearQualityMode();
    clearLightMode();
}

QString NewPainEditController::_getTextPrompt() const
{
    const QString &text = promptController();
    // The chosen style's text leads, with one space before what was typed: style S and prompt cat
    // give "S cat".
    return curStyleMode() ? curStyleMode()->getStr() + QLatin1Char(' ') + text : text;
}

QString NewPainEditController::_getParameters() const
{
    // The seven api values are joined in this fixed order with no separator. An unset choice adds
    // nothing, so with no choice set the result is empty.
    const QString parameters = apiValueOf(curAngleMode()) + apiValueOf(curPeopleShotMode()) +
                               apiValueOf(curLightMode()) + apiValueOf(curQualityMode()) + apiValueOf(curArtMode()) +
                               apiValueOf(curVerMode()) + apiValueOf(curRatio());
    // Each call writes the string to the log, so every imagine and every shorten logs it once.
    MyLog::error(QStringLiteral("prompt = ") + parameters);
    return parameters;
}

std::optional<QStringList> NewPainEditController::_readImages(const std::vector<QString> &paths)
{
    QStringList images;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        QFile file(path);
        // One unreadable file stops the whole read, so nothing is sent and the inputs stay as they
        // are.
        if (!file.open(QIODevice::ReadOnly)) {
            kavriCommonToast(QStringLiteral("图片读取失败，请重新选择"), 2);
            return std::nullopt;
        }
        // Base64 text is plain ASCII, so reading it as Latin-1 keeps it unchanged.
        images << QString::fromLatin1(file.readAll().toBase64());
    }
    return images;
}

void NewPainEditController::_clearPromptIfStill(const QString &sent)
{
    if (promptController() == sent)
        promptController.set(QString());
}

void NewPainEditController::sendImageCode()
{
    // The prompt must hold a non-blank character, a painting controller must exist, and no
    // submission may be in progress; otherwise the tap does nothing.
    if (!hasPrompt() || !m_paint || m_paint->isSubmitting())
        return;
    // The raw typed text is kept, not the styled text, because _clearPromptIfStill compares it
    // with the box's text later.
    const QString prompt = promptController();
    const QString textPrompt = _getTextPrompt();
    const QString parameters = _getParameters();
    const std::optional<QStringList> images = _readImages(imageList.items());
    if (!images)
        return;
    // What the user typed and chose is cleared only once the painting controller took it.
    QPointer<NewPainEditController> self(this);
    m_paint->sendImageInfo(
        textPrompt, parameters, *images,
        [self, prompt] {
            if (!self)
                return;
            self->_clearPromptIfStill(prompt);
            // This also leaves the quality unset, not at its starting value.
            self->clearAllSelection();
            _resetToAddSlot(self->imageList);
        },
        [] {});
}

void NewPainEditController::sendShortenInfo()
{
    // No pictures are read for a shorten. On success only the prompt is cleared, and the choices
    // stay.
    if (!hasPrompt() || !m_paint)
        return;
    const QString prompt = promptController();
    QPointer<NewPainEditController> self(this);
    m_paint->sendShortenInfo(
        _getTextPrompt(), _getParameters(),
        [self, prompt] {
            if (self)
                self->_clearPromptIfStill(prompt);
        },
        [] {});
}

void NewPainEditController::sendMixImageCode()
{
    // canMix guarantees at least two pictures.
    if (!canMix() || !m_paint)
        return;
    const std::optional<QStringList> images = _readImages(mixImageList.items());
    if (!images)
        return;
    // When no dimensions are chosen, the request asks for SQUARE.
    const QString dimensions = curDimensionsMode() ? curDimensionsMode()->getApiValue() : QStringLiteral("SQUARE");
    QPointer<NewPainEditController> self(this);
    m_paint->sendBlendInfo(
        dimensions, *images,
        [self] {
            if (!self)
                return;
            _resetToAddSlot(self->mixImageList);
            // The reset list holds only the slot, so canMix is set false directly instead of being
            // recomputed.
            self->canMix.set(false);
        },
        [] {});
}

void NewPainEditController::sendImageToTxtCode()
{
    // When a picture exists, it comes before the slot, so index 0 is a path and never the slot.
    if (pictureCount(imageToTxtList) == 0 || !m_paint)
        return;
    const std::optional<QStringList> image = _readImages({imageToTxtList[0]});
    if (!image)
        return;
    QPointer<NewPainEditController> self(this);
    m_paint->sendImageDescribe(
        image->first(),
        [self] {
            if (!self)
                return;
            _resetToAddSlot(self->imageToTxtList);
            self->canImageToTxt.set(false);
        },
        [] {});
}
