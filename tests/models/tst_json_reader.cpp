/*
 * Checks StrictJson parsing and the JsonReader field readers through Qt data-driven tests. Each
 * *_data slot adds named rows, and its paired slot fetches one row at a time and compares. The
 * parse rows pin what the strict parser refuses outright. The integers and lenient rows pin how a
 * parsed value is read into a typed field or converted. sharedListElements shows how optList fills
 * vectors of shared pointers or optional vectors from a per-element fromJson, and that one failing
 * element leaves the target untouched.
 */
#include "base/strict_json.h"

#include <QTest>

class TestJsonReader : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void integers_data();
    void integers();
    void lenient_data();
    void lenient();
    void sharedListElements();
};

void TestJsonReader::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("parsed");
    // 128 opening brackets followed by 128 closing ones is the deepest nesting accepted, and one
    // more level is refused, so the depth limit sits exactly between these two rows.
    QTest::newRow("128 levels") << QByteArray(128, '[') + QByteArray(128, ']') << true;
    QTest::newRow("129 levels are refused") << QByteArray(129, '[') + QByteArray(129, ']') << false;
    // Unclosed brackets far past the limit must be refused: the input is both too deep and
    // incomplete.
    QTest::newRow("100000 open brackets") << QByteArray(100000, '[') << false;
    // Brackets inside a string literal, even after an escaped quote, are text and must not count
    // toward depth: 200 of each would pass 128 if they were counted.
    QTest::newRow("brackets inside strings do not nest")
        << "[\"" + QByteArray(200, '[') + "\\\"" + QByteArray(200, '{') + "\"]" << true;
    QTest::newRow("not JSON") << QByteArray("{\"a\":") << false;
    QTest::newRow("trailing garbage") << QByteArray("{} x") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // 1e99999 overflows a double, so the whole parse fails instead of producing a value.
    QTest::newRow("number beyond the double range") << QByteArray("[1e99999]") << false;
    QTest::newRow("invalid UTF-8 inside a string") << QByteArray("[\"\xff\"]") << false;
}

void TestJsonReader::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, parsed);
    // Only success is compared here, not the parsed value.
    QCOMPARE(StrictJson::parse(bytes).has_value(), parsed);
}

void TestJsonReader::integers_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    // 9223372036854775807 and -9223372036854775808 are the qint64 bounds and read exactly. One
    // past the maximum fails, as does a value past even the unsigned 64-bit range.
    QTest::newRow("largest 64-bit") << QByteArray(R"({"n":9223372036854775807})") << true
                                    << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest 64-bit") << QByteArray(R"({"n":-9223372036854775808})") << true
                                     << std::numeric_limits<qint64>::min();
    QTest::newRow("2^63 is beyond") << QByteArray(R"({"n":9223372036854775808})") << false << qint64(5);
    QTest::newRow("beyond unsigned too") << QByteArray(R"({"n":99999999999999999999999})") << false << qint64(5);
    // 1.0 counts as a real, not an integer, although its value is whole.
    QTest::newRow("1.0 is a real") << QByteArray(R"({"n":1.0})") << false << qint64(5);
    QTest::newRow("text") << QByteArray(R"({"n":"1"})") << false << qint64(5);
    QTest::newRow("bool") << QByteArray(R"({"n":true})") << false << qint64(5);
    // Null and a missing key both keep the reader ok and leave n at its default 5. Failing rows
    // also carry 5, but value is compared only when ok is true.
    QTest::newRow("null leaves the default") << QByteArray(R"({"n":null})") << true << qint64(5);
    QTest::newRow("absent leaves the default") << QByteArray("{}") << true << qint64(5);
}

void TestJsonReader::integers()
{
    QFETCH(QByteArray, object);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    // Dereferencing the optional relies on every row's input parsing, which holds since each is a
    // valid object.
    const Json json = *StrictJson::parse(object);
    qint64 n = 5;
    JsonReader r(json);
    // opt reads key n only when it is present and non-null. A wrong type or an out-of-range number
    // marks the reader not ok.
    r.opt("n", n);
    QCOMPARE(r.ok(), ok);
    if (ok)
        QCOMPARE(n, value);
    // A 32-bit field refuses what does not fit.
    int small = 0;
    JsonReader narrow(json);
    narrow.opt("n", small);
    // The int read must fail whenever the 64-bit read fails or the value leaves the int range: the
    // qint64 maximum row is ok for n but not for small. Null and absent rows carry 5, which fits,
    // so narrow stays ok.
    QCOMPARE(narrow.ok(), ok && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max());
}

void TestJsonReader::lenient_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<std::optional<qint64>>("asInt");
    QTest::addColumn<std::optional<QString>>("asText");
    const std::optional<qint64> noInt;
    // convertInt takes integers, reals and numeric text, truncating toward zero: 12.9 gives 12 and
    // -3.7 gives -3. convertText renders any non-null value as text, bools and compact objects
    // included, and gives none only for null.
    QTest::newRow("integer") << QByteArray("12") << std::optional<qint64>(12) << std::optional<QString>("12");
    QTest::newRow("text 12.9 truncates") << QByteArray("\"12.9\"") << std::optional<qint64>(12)
                                         << std::optional<QString>("12.9");
    QTest::newRow("negative real truncates toward zero") << QByteArray("-3.7") << std::optional<qint64>(-3)
                                                         << std::optional<QString>("-3.7");
    QTest::newRow("text abc") << QByteArray("\"abc\"") << noInt << std::optional<QString>("abc");
    QTest::newRow("bool") << QByteArray("true") << noInt << std::optional<QString>("true");
    QTest::newRow("null") << QByteArray("null") << noInt << std::optional<QString>();
    // Text 1e19 reads as a number above the qint64 maximum, so convertInt gives none rather than a
    // clamped value; text inf also gives none.
    QTest::newRow("beyond 64 bits") << QByteArray("\"1e19\"") << noInt << std::optional<QString>("1e19");
    QTest::newRow("infinity text") << QByteArray("\"inf\"") << noInt << std::optional<QString>("inf");
    QTest::newRow("object as text") << QByteArray(R"({"a":1})") << noInt << std::optional<QString>(R"({"a":1})");
}

void TestJsonReader::lenient()
{
    QFETCH(QByteArray, value);
    QFETCH(std::optional<qint64>, asInt);
    QFETCH(std::optional<QString>, asText);
    const Json json = *StrictJson::parse(value);
    QCOMPARE(StrictJson::convertInt(json), asInt);
    QCOMPARE(StrictJson::convertText(json), asText);
}

namespace {
// Minimal element type: fromJson returns none whenever its reader fails, which is what makes an
// element unreadable to optList.
struct Item {
    qint64 id = 0;
    static std::optional<Item> fromJson(const Json &json)
    {
        Item item;
        JsonReader r(json);
        // req, unlike opt, fails the reader when the key is absent, so an empty object is
        // rejected.
        r.req("id", item.id);
        return r.ok() ? std::optional(item) : std::nullopt;
    }
};
} // namespace

void TestJsonReader::sharedListElements()
{
    const Json json = *StrictJson::parse(R"({"items":[{"id":1},{"id":2}],"bad":[{"id":1},{}],"none":null})");
    std::vector<std::shared_ptr<Item>> items;
    JsonReader r(json);
    // optList runs Item::fromJson on each element, and for this target type each result is held
    // through a shared pointer.
    r.optList("items", items, Item::fromJson);
    QVERIFY(r.ok());
    QCOMPARE(items.size(), size_t(2));
    QCOMPARE(items[1]->id, qint64(2));

    // For an optional vector target, a null list leaves the optional empty rather than holding an
    // empty vector.
    std::optional<std::vector<Item>> none;
    JsonReader(json).optList("none", none, Item::fromJson);
    QVERIFY(!none);

    // One unreadable element spoils the list and leaves the target as it was.
    std::vector<std::shared_ptr<Item>> bad{std::make_shared<Item>()};
    JsonReader spoiled(json);
    // The second element lacks id, so fromJson refuses it and the reader fails; the readable first
    // element is not appended either.
    spoiled.optList("bad", bad, Item::fromJson);
    QVERIFY(!spoiled.ok());
    QCOMPARE(bad.size(), size_t(1));
}

// Builds main on a QCoreApplication, since none of these tests needs a GUI.
QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
