#pragma once

#include <QtGlobal>

class QNetworkReply;

// Aborts `reply` once its announced length or the bytes received pass `maxBytes`, so a
// hostile server cannot make a download grow without bound. The reply then finishes with
// an error and isPastLimit tells why.
void abortPast(QNetworkReply *reply, qint64 maxBytes);
bool isPastLimit(const QNetworkReply *reply);
