// The loose value conversion of the generated feedback readers.
#include "net/json_convert.h"

#include <QtTest>

// Qt Test runs each private slot as a test; a slot with a _data twin runs once per row added
// there, reading that row's columns with QFETCH.
class TestJsonConvert : public QObject
{
    Q_OBJECT
private slots:
    void toInteger_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected"); // -999: none
        QTest::newRow("integer") << QByteArray("7") << 7;
        QTest::newRow("text of an integer") << QByteArray(R"("12")") << 12;
        // Text of a real is converted through its number and cut to an int, so "12.9" gives 12,
        // not 13.
        QTest::newRow("text of a real truncates") << QByteArray(R"("12.9")") << 12;
        QTest::newRow("negative real truncates toward zero") << QByteArray(R"("-3.7")") << -3;
        QTest::newRow("real") << QByteArray("4.5") << 4;
        QTest::newRow("not a number") << QByteArray(R"("abc")") << -999;
        QTest::newRow("null") << QByteArray("null") << -999;
        // 1099511627776 is 2^40, far past int's range, so the conversion gives none rather than a
        // wrapped value.
        QTest::newRow("beyond int") << QByteArray("1099511627776") << -999;
        QTest::newRow("text beyond int") << QByteArray(R"("-1099511627776")") << -999;
        // This is 2^64−1, beyond even a signed 64-bit integer.
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << -999;
    }
    void toInteger()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        const auto v = jsonConvert.convert<int>(*StrictJson::parse(json));
        // value_or folds none into the -999 sentinel, so one int column carries both outcomes.
        QCOMPARE(v.value_or(-999), expected);
    }

    void toInt64KeepsItsRange()
    {
        QCOMPARE(jsonConvert.convert<qint64>(Json(std::int64_t(1) << 40)), std::optional<qint64>(qint64(1) << 40));
        // 2^63 held unsigned is one past qint64's largest value, 2^63−1, so it gives none while
        // 2^40 above comes back whole.
        QCOMPARE(jsonConvert.convert<qint64>(Json(std::uint64_t(1) << 63)), std::nullopt);
    }

    void toBool_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("true") << QByteArray("true") << 1;
        QTest::newRow("text 1") << QByteArray(R"("1")") << 1;
        QTest::newRow("text 0") << QByteArray(R"("0")") << 0;
        QTest::newRow("integer 1") << QByteArray("1") << 1;
        QTest::newRow("text true") << QByteArray(R"("true")") << 1;
        // Text that is not recognised as true gives false, not none; only null gives none here.
        QTest::newRow("text yes") << QByteArray(R"("yes")") << 0;
        QTest::newRow("null") << QByteArray("null") << -1;
    }
    void toBool()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        const auto v = jsonConvert.convert<bool>(*StrictJson::parse(json));
        // Maps none to -1 and a bool to 1 or 0, matching the column's encoding.
        QCOMPARE(v ? int(*v) : -1, expected);
    }

    void toTextRealAndDate()
    {
        QCOMPARE(jsonConvert.convert<QString>(Json(12)), std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(jsonConvert.convert<QString>(Json("a")), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(jsonConvert.convert<double>(Json("2.5")), std::optional<double>(2.5));
        QCOMPARE(jsonConvert.convert<double>(Json("x")), std::nullopt);
        // Only the date part is checked, from ISO text with no offset.
        QCOMPARE(jsonConvert.convert<QDateTime>(Json("2024-05-06T07:08:09"))->date(), QDate(2024, 5, 6));
        QCOMPARE(jsonConvert.convert<QDateTime>(Json("soon")), std::nullopt);
    }

    void unregisteredClassGivesNone()
    {
        struct Unknown {
        };
        // convert compiles for any type; one with no registered conversion yields an empty
        // optional.
        QVERIFY(!jsonConvert.convert<Unknown>(Json::object()).has_value());
    }
};

QTEST_MAIN(TestJsonConvert)
#include "tst_json_convert.moc"
