#pragma once

#include <QMap>
#include <QString>

// The parts of a custom address that pick a code-block action.
struct UriParser {
    QString scheme;
    QString authority;
    QMap<QString, QString> parameters; // the query parameters

    // "Scheme: s, Authority: a, Parameters: {k: v, ...}"
    QString toString() const;
};

// Parses `address` as a URI; throws std::invalid_argument when it is not one.
UriParser parseCustomUri(const QString &address);
