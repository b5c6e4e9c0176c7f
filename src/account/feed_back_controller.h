#pragma once

#include "base/controller.h"
#include "base/file_picker.h"
#include "base/rx.h"
#include "model/account/problem_model_entity.h"
#include "net/user_service.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The page controller of "/feed_back": type, description, up to nine images and a contact
// number, sent as one feedback entry; and the help list below the form.
class FeedBackController : public Controller
{
    Q_OBJECT
public:
    static constexpr int kMostPictures = 9;
    static constexpr int kTypeCount = 3;

    explicit FeedBackController(QObject *parent = nullptr);

    UserService userService;
    // Paths of the chosen images, then the add cell (the empty text) while fewer than nine.
    RxList<QString> picList;
    Rx<int> picCount{0};
    RxList<ProblemModelEntity> problemList;
    Rx<QString> contentController;
    Rx<QString> contactController;
    // The chosen type, 0 to 2; -1 for none.
    Rx<int> typeController{0};

    void onInit() override;
    void getProblemList();
    void selectImageFile(const std::vector<KavriPickerResult> &files);
    void deleteImage(qsizetype index);
    void submit();
    // Gives the image's address, or the empty text once the failure's toast is shown.
    void uploadImage(const QString &path, std::function<void(const QString &url)> done);

    bool isSubmitting() const { return m_submitting; }

private:
    void _uploadFrom(QStringList entries, QStringList kept);
    void _save(const QString &imgPath);
    void _endSubmit();

    bool m_submitting = false;
};
