#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Fetches a document through the download cache and reads it as UTF-8; none when it
// cannot be fetched or read. `done` runs later, unless `context` is gone.
void readViewerText(const QString &url, const QObject *context, std::function<void(std::optional<QString>)> done);
