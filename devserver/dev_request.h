#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace devserver {
using Json = nlohmann::ordered_json;

// One part of a multipart/form-data body.
struct FormPart {
    QByteArray name;
    QString fileName; // empty for a text part
    QByteArray contentType;
    QByteArray data;
};

// A request as the service received it, kept for the test to inspect.
struct DevRequest {
    QByteArray method;                        // "GET", "POST", ...
    QString path;                             // decoded, without the query
    QList<QPair<QString, QString>> query;     // in order; "+" reads as a blank, as servers do
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::vector<FormPart> parts;              // multipart bodies only
    QStringList captures;                     // the "*" segments of the matched route

    // The first header of that name (any case); nullopt when absent.
    std::optional<QByteArray> header(const QByteArray &name) const;
    QString queryValue(const QString &key) const;
    QStringList queryValues(const QString &key) const;
    // The body as JSON; nullopt when it is not JSON.
    std::optional<Json> json() const;
};

// The ordered pairs of a raw query text.
QList<QPair<QString, QString>> parseQuery(const QByteArray &rawQuery);
// The parts of a multipart/form-data body; empty for any other content type.
std::vector<FormPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);
} // namespace devserver
