#pragma once

// The common row of the record tables: a record, its JSON input, and what it writes back
// ("" when the input must be unreadable).

#include "models/record_readers.h"

#include <QTest>

inline void addRecordColumns()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");
}

inline void addRecordRow(const char *name, const char *record, const char *input, const char *written)
{
    QTest::newRow(name) << QString::fromLatin1(record) << QByteArray(input) << QByteArray(written);
}

// Checks the current row.
inline void checkRecordRow()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    const auto reader = recordReaders().find(record.toStdString());
    QVERIFY2(reader != recordReaders().end(), qPrintable(record));
    const std::optional<Json> json = StrictJson::parse(input);
    QVERIFY2(json, "test input is not JSON");
    const std::optional<Json> out = reader->second(*json);
    if (written.isEmpty()) {
        QVERIFY2(!out, out ? StrictJson::dump(*out).constData() : "");
    } else {
        QVERIFY2(out, "unreadable");
        QCOMPARE(StrictJson::dump(*out), written);
    }
}
