#include "ui/image_file_probe.h"

#include <QImageReader>

bool isDecodableImageFile(const QString &path)
{
    // Decided by the file's bytes, not its name: a renamed document is no picture.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}
