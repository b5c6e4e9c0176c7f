#pragma once

#include "devserver/model_call.h"

namespace devserver {
// How every picture of a drawing command starts.
inline const QString kImagePrefix = QStringLiteral("data:image/png;base64,");

// The drawing commands the relay accepts are for one bot only.
void checkBot(const Fields &b);
// A picture: "data:image/png;base64," and Base64 text; `key` names it in the refusal.
void checkImage(const QString &image, const QString &key);
// The pictures of a list key, each checked.
QStringList checkedImages(const Fields &b, const char *key);
} // namespace devserver
