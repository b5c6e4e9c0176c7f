#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace devserver {

// A PNG of `width` x `height`: a soft generated landscape whose colours follow `seed`.
QByteArray makePng(int width, int height, quint32 seed);
// Four such landscapes in a 2 x 2 grid, as a drawing service shows its first results.
QByteArray makeGridPng(int width, int height, quint32 seed);

// A valid PDF with one page per entry of `pages`, each entry's lines set in Helvetica
// (Latin-1 text; other characters become "?").
QByteArray makePdf(const QString &title, const std::vector<QStringList> &pages);
} // namespace devserver
