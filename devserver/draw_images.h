#pragma once

#include "devserver/model_data.h"

#include <QSize>

namespace devserver {

// The picture's size for the "--ar W:H" of the parameters; the longer side is 512.
QSize drawImageSize(const QString &parameters);
// The look of a task's picture: it follows the prompt, so different prompts draw
// differently, and each follow-up draws anew.
quint32 drawSeed(const DrawTaskRecord &t);
// Serves the finished picture of `t`: four in a grid, one for an upscale.
QString addDrawImage(ModelData &data, const DrawTaskRecord &t);
// A new user's first look at the painting page: one task finished yesterday, one running.
void addSampleDrawTasks(ModelData &data, qint64 userId);
} // namespace devserver
