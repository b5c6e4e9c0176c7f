/*
 * Checks a picked file's extension and on-disk size before upload. On the first rule the file
 * breaks, it shows a toast and returns false. Extensions are compared lower-cased, so "PNG" and
 * "png" are treated alike.
 */
#include "config/kavri_utils.h"

#include "base/ui_feedback.h"

#include <QFileInfo>

namespace {
constexpr qint64 kMaxImageBytes = 5 * 1024 * 1024;
constexpr qint64 kMaxDocumentBytes = 10 * 1024 * 1024;
constexpr qint64 kMaxKnowledgeDocumentBytes = 100 * 1024 * 1024;
constexpr int kErrorToast = 2;

// The text after the last "." of the whole path (all of it without a dot), lower-cased.
QString extensionOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower(); }
} // namespace

// Images may be up to 5 MiB (5 242 880 bytes), and pdf, docx or txt up to 10 MiB; both limits are
// inclusive. Any other extension is refused whatever its size. QFileInfo reports 0 for a path it
// cannot stat, which passes the size checks.
bool KavriUtils::isChatUploadFileValid(const QString &path)
{
    const QString extension = extensionOf(path);
    const qint64 size = QFileInfo(path).size();
    static const QStringList images{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("gif")};
    static const QStringList documents{QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("txt")};
    if (images.contains(extension)) {
        if (size <= kMaxImageBytes)
            return true;
        kavriCommonToast(QStringLiteral("图片大小超过5MB，请重新选择"), 2);
        return false;
    }
    if (documents.contains(extension)) {
        if (size <= kMaxDocumentBytes)
            return true;
        kavriCommonToast(QStringLiteral("文档大小超过10MB，请重新选择"), 2);
        return false;
    }
    kavriCommonToast(QStringLiteral("暂不支持该文件格式上传"), 2);
    return false;
}

// Knowledge-base files must be pdf or txt, checked before the size, and at most 100 MiB.
bool KavriUtils::isFileDataSetUploadFileValid(const QString &path)
{
    const QString extension = extensionOf(path);
    if (extension != QLatin1String("pdf") && extension != QLatin1String("txt")) {
        kavriCommonToast(QStringLiteral("暂不支持该文件格式上传"), kErrorToast);
        return false;
    }
    if (QFileInfo(path).size() > kMaxKnowledgeDocumentBytes) {
        kavriCommonToast(QStringLiteral("文档大小超过100MB，请重新选择"), kErrorToast);
        return false;
    }
    return true;
}
