#pragma once

#include <QString>

// Whether the image decoders recognise the file at `path` by its content.
bool isDecodableImageFile(const QString &path);
