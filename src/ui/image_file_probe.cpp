#include "ui/image_file_probe.h"

#include <QImageReader>

bool isDecodableImageFile(const QString &path)
{
    // Decided by the file's bytes, not its name: a renamed document is no picture.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Qt PDF's image plugin (Qt 6.8) reads a PDF as a picture: a document is still no picture.
    return reader.canRead() && reader.format() != "pdf";
}
