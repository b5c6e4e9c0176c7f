/*
 * Collects a feedback form, uploads its attached images one at a time, then sends the entry with
 * their addresses joined by "||". submit checks the description and the optional phone, sets
 * m_submitting and shows loading. _uploadFrom then walks the picture list recursively, and _save
 * posts the entry. Upload failures and both save outcomes end in _endSubmit, which clears the flag
 * and the loading overlay.
 */
#include "account/feed_back_controller.h"

#include "base/my_log.h"
#include "base/navigator.h"
#include "base/picked_images.h"
#include "base/ui_feedback.h"
#include "config/kavri_utils.h"
#include "net/http_utils.h"

namespace {
constexpr int kSuccessToast = 1;
constexpr int kErrorToast = 2;
const QString kImageSeparator = QStringLiteral("||");
} // namespace

FeedBackController::FeedBackController(QObject *parent) : Controller(parent) {}

void FeedBackController::onInit()
{
    // Starts with only the empty add cell, so there are no images and the picker cell is shown.
    picList.assignAll({QString()});
    picCount.set(0);
    typeController.set(0);
    getProblemList();
}

void FeedBackController::getProblemList()
{
    // A failed load shows nothing: the help block simply stays hidden.
    userService.problemList(this, [](const QString &) {},
                            [this](const std::optional<ApiPageResult<ProblemModelEntity>> &page) {
                                if (page && !page->records.empty())
                                    problemList.assignAll(page->records);
                            });
}

void FeedBackController::selectImageFile(const std::vector<KavriPickerResult> &files)
{
    // picCount is recounted from the list after each change rather than adjusted by hand.
    PickedImages::add(picList, files, kMostPictures);
    picCount.set(PickedImages::count(picList));
}

void FeedBackController::deleteImage(qsizetype index)
{
    PickedImages::remove(picList, index);
    picCount.set(PickedImages::count(picList));
}

void FeedBackController::submit()
{
    // The overlay can be tapped away; a second tap must not send the entry twice.
    if (m_submitting)
        return;
    if (contentController().isEmpty()) {
        kavriCommonToast(QStringLiteral("反馈描述不能为空"), kErrorToast);
        return;
    }
    // The contact number is optional, and only a non-empty one must pass the phone check.
    if (!contactController().isEmpty() && !KavriUtils::checkIsPhone(contactController())) {
        kavriCommonToast(QStringLiteral("请先输入正确的手机号"), kErrorToast);
        return;
    }
    m_submitting = true;
    showLoading(QStringLiteral("提交中"));
    QStringList entries;
    for (const QString &entry : picList)
        entries << entry;
    _uploadFrom(entries, {});
}

void FeedBackController::_uploadFrom(QStringList entries, QStringList kept)
{
    // Empty entries, such as the add cell, are logged and dropped instead of uploaded.
    while (!entries.isEmpty() && entries.first().isEmpty())
        MyLog::consolePrint(entries.takeFirst());
    // With nothing left, the collected addresses are joined. Two uploads give "u1||u2", and no
    // images give the empty text.
    if (entries.isEmpty()) {
        _save(kept.join(kImageSeparator));
        return;
    }
    const QString path = entries.takeFirst();
    MyLog::consolePrint(path);
    // entries and kept are captured by value and moved on, so each callback continues with the
    // rest of the list in order.
    uploadImage(path, [this, entries, kept](const QString &url) mutable {
        // Feedback without a picture the user attached would be reported as sent: stop,
        // keep the form, and let the user submit again.
        if (url.isEmpty()) {
            _endSubmit();
            return;
        }
        kept << url;
        _uploadFrom(std::move(entries), std::move(kept));
    });
}

void FeedBackController::uploadImage(const QString &path, std::function<void(const QString &url)> done)
{
    userService.uploadFileNotLoading(
        this, path,
        [done](const ChatFileUploadResult &result) {
            const QString url = result.url.value_or(QString());
            if (url.isEmpty())
                kavriCommonToast(kNetworkErrorMsg, kErrorToast);
            done(url);
        },
        [done] { done(QString()); });
}

void FeedBackController::_save(const QString &imgPath)
{
    // A type of -1, meaning none chosen, is sent as 0.
    const int type = typeController() < 0 ? 0 : typeController();
    userService.feedbackHelp(
        this, type, contentController(), imgPath, contactController(),
        [this](const QString &) {
            kavriCommonToast(QStringLiteral("提交失败"), kErrorToast);
            _endSubmit();
        },
        [this] {
            _endSubmit();
            kavriCommonToast(QStringLiteral("提交成功"), kSuccessToast);
            nav().back();
        });
}

void FeedBackController::_endSubmit()
{
    m_submitting = false;
    dismissLoading();
}
