/*
 * Chooses a text extractor by the file name's suffix, case-insensitively. ".txt" bytes are decoded
 * as UTF-8, and ".pdf" bytes are written to a temporary file and read page by page through
 * QPdfDocument. Any other suffix gives an empty string.
 */
#include "devserver/document_text.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QStringList>
#include <QTemporaryFile>

namespace devserver {
namespace {
QString pdfText(const QByteArray &bytes)
{
    // Loading a file is synchronous, so the text is there when load returns.
    QTemporaryFile file;
    // A failed open, a short write or a failed flush gives empty text.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return {};
    QPdfDocument pdf;
    if (pdf.load(file.fileName()) != QPdfDocument::Error::None)
        return {};
    QStringList pages;
    // CRLF and lone CR both become '\n', so every page uses one kind of line end.
    for (int page = 0; page < pdf.pageCount(); ++page)
        pages << pdf.getAllText(page).text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString text = pages.join(QLatin1Char('\f'));
    // Text made only of whitespace, as from a scanned PDF without a text layer, counts as none.
    return text.trimmed().isEmpty() ? QString() : text;
}
} // namespace

QString documentText(const QString &fileName, const QByteArray &bytes)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("txt"))
        return QString::fromUtf8(bytes);
    if (ext == QLatin1String("pdf"))
        return pdfText(bytes);
    return {};
}
} // namespace devserver
