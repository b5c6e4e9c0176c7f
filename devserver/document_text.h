#pragma once

#include <QByteArray>
#include <QString>

namespace devserver {

// The plain text of an uploaded document: UTF-8 for ".txt", the text layer of every page
// for ".pdf" (pages separated by form feeds). Empty when nothing can be read.
QString documentText(const QString &fileName, const QByteArray &bytes);
} // namespace devserver
