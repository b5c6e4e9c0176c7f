/*
 * Tests the assistant records: how AvailableAiAssistants, UserAssistantModel and
 * ScenarioCategoriesModel read and write JSON, and which fields identity, copying and equality
 * use. It also tests the reply-setting enums, which map wire integers to display text. Reader rows
 * reuse checkRecordRow, and defaultsWritten spells out the full written form of a minimal
 * assistant, so the rows differ only in id and datasets. The assistant helper asserts that both
 * the parse and the read succeed, so it is given only literals that the reader accepts.
 */
#include "model/assistant/ai_dialogue_mode_enum.h"
#include "model/assistant/ai_reply_accuracy_enum.h"
#include "model/assistant/ai_reply_language_enum.h"
#include "model/assistant/ai_reply_style_enum.h"
#include "models/record_table.h"

#include <QTest>

namespace {
AvailableAiAssistants assistant(const char *json)
{
    const auto parsed = StrictJson::parse(QByteArray(json));
    Q_ASSERT(parsed);
    const auto record = AvailableAiAssistants::fromJson(*parsed);
    Q_ASSERT(record);
    return *record;
}

// The written form of {"id":40,"name":"A"}, with `datasets` as given.
QByteArray defaultsWritten(const char *id, const char *datasets)
{
    // The writer fixes the key order: the nullable flags and category_id come before id. Text
    // fields default to "", the four reply settings to 1, and avatar and has_unpublished_changes
    // to null. is_editable never appears, even when the input sets it.
    return QByteArray(R"({"category_id":null,"can_upload_file":null,"is_official":null,"can_use_realtime_voice":null,"id":)")
        + id
        + R"(,"name":"A","avatar":null,"brief_intro":"","prompt":"","intro":"","button_redirect_url":"",)"
          R"("dialogue_mode":1,"reply_style":1,"reply_language":1,"reply_diversity":1,"datasets":)"
        + datasets + R"(,"has_unpublished_changes":null})";
}
} // namespace

class TestAssistantModels : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    void readers() { checkRecordRow(); }
    void idsAndDefaults();
    void copyIsReadBack();
    void equality_data();
    void equality();
    void replyEnums_data();
    void replyEnums();
    void wireValuesOutsideAnEnum();
};

void TestAssistantModels::readers_data()
{
    addRecordColumns();
    QTest::newRow("id and name only") << "AvailableAiAssistants" << QByteArray(R"({"id":40,"name":"A"})")
                                      << defaultsWritten("40", "[]");
    // Dataset elements keep their input order. Each is written with all five keys, with a missing
    // name or description as "" and the counts as 0.
    QTest::newRow("datasets kept in order")
        << "AvailableAiAssistants"
        << QByteArray(R"({"id":40,"name":"A","datasets":[{"id":3,"name":"K"},{"id":2}],"is_editable":true})")
        << defaultsWritten("40", R"([{"id":3,"name":"K","description":"","document_count":0,"assistant_count":0},)"
                                 R"({"id":2,"name":"","description":"","document_count":0,"assistant_count":0}])");
    // One dataset without an id empties the whole datasets list but leaves the assistant readable,
    // whereas a bad scalar field fails the record (rows below).
    QTest::newRow("dataset without id empties only the datasets")
        << "AvailableAiAssistants" << QByteArray(R"({"id":40,"name":"A","datasets":[{"id":3,"name":"K"},{"name":"L"}]})")
        << defaultsWritten("40", "[]");
    QTest::newRow("datasets not a list") << "AvailableAiAssistants"
                                         << QByteArray(R"({"id":40,"name":"A","datasets":"x"})")
                                         << defaultsWritten("40", "[]");
    QTest::newRow("dataset element not an object")
        << "AvailableAiAssistants" << QByteArray(R"({"id":40,"name":"A","datasets":[3]})") << defaultsWritten("40", "[]");
    // A null reply setting is read as the default 1 instead of failing.
    QTest::newRow("reply setting null reads as 1") << "AvailableAiAssistants"
                                                   << QByteArray(R"({"id":40,"name":"A","dialogue_mode":null})")
                                                   << defaultsWritten("40", "[]");
    // A quoted reply setting, a quoted flag, a numeric intro and an id written as 40.0 each make
    // the record unreadable. Integer fields refuse reals even when there is no fraction.
    addRecordRow("reply setting as text fails", "AvailableAiAssistants", R"({"id":40,"dialogue_mode":"2"})", "");
    addRecordRow("flag as text fails", "AvailableAiAssistants", R"({"can_upload_file":"true"})", "");
    addRecordRow("intro as number fails", "AvailableAiAssistants", R"({"intro":1})", "");
    addRecordRow("id as real fails", "AvailableAiAssistants", R"({"id":40.0})", "");

    addRecordRow("accessed entry without assistant", "UserAssistantModel", R"({"is_pinned":true,"pinned_at":"2024"})",
                 R"({"is_pinned":true,"pinned_at":"2024"})");
    // pinned_at is passed through whatever JSON it holds, while an absent is_pinned is written as
    // null.
    addRecordRow("accessed entry keeps any pinned_at", "UserAssistantModel", R"({"pinned_at":[1,{"a":2}]})",
                 R"({"is_pinned":null,"pinned_at":[1,{"a":2}]})");
    // A nested assistant is read with the assistant reader, so a bad name inside it, or an
    // ai_assistant that is not an object, fails the outer entry.
    addRecordRow("accessed entry with a bad assistant", "UserAssistantModel", R"({"ai_assistant":{"name":5}})", "");
    addRecordRow("accessed entry with assistant not an object", "UserAssistantModel", R"({"ai_assistant":[]})", "");

    addRecordRow("category without assistants", "ScenarioCategoriesModel", R"({"name":"N","order":2})",
                 R"({"name":"N","description":null,"order":2,"type":null})");
    // Nested assistants are written in their own full form, matching defaultsWritten for id 1.
    addRecordRow("category with assistants", "ScenarioCategoriesModel",
                 R"({"available_ai_assistants":[{"id":1,"name":"A"}],"name":"N"})",
                 R"({"name":"N","description":null,"order":null,"type":null,"available_ai_assistants":[)"
                     + defaultsWritten("1", "[]") + "]}");
    // A category needs a name. A single unreadable assistant in its list fails the whole category,
    // unlike a bad dataset inside an assistant, which only empties the datasets.
    addRecordRow("category without name", "ScenarioCategoriesModel", R"({"order":2})", "");
    addRecordRow("category with one bad assistant", "ScenarioCategoriesModel",
                 R"({"name":"N","available_ai_assistants":[{"id":1},{"id":"2"}]})", "");
}

void TestAssistantModels::idsAndDefaults()
{
    const AvailableAiAssistants a = assistant(R"({"id":40,"name":"A"})");
    QCOMPARE(a.id, qint64(40));
    // assistantId is filled from the received id, and draftId is left empty.
    QCOMPARE(a.assistantId, qint64(40));
    QVERIFY(!a.draftId);
    QVERIFY(!a.is_editable);
    // Absent flags read as empty and so test false here. The equality rows show that an empty flag
    // and an explicit false are still told apart.
    QVERIFY(!a.can_upload_file && !a.is_official && !a.can_use_realtime_voice && !a.has_unpublished_changes);
    QVERIFY(a.datasets.empty());

    // The identity written is `assistantId`, not the id received.
    AvailableAiAssistants overwritten = a;
    overwritten.assistantId = 12;
    // toJson writes assistantId under the key id, so 12 comes out although 40 was read.
    QVERIFY(overwritten.toJson()["id"] == Json(12));
}

void TestAssistantModels::copyIsReadBack()
{
    AvailableAiAssistants a = assistant(R"({"id":40,"name":"A","is_editable":true,"datasets":[{"id":3}],"prompt":"p"})");
    a.assistantId = 12;
    a.draftId = 77;
    // copy() acts like writing the record and reading it back. Its id takes the current
    // assistantId 12, draftId and is_editable (neither is written) are dropped, and prompt
    // survives.
    const std::shared_ptr<AvailableAiAssistants> copy = a.copy();
    QCOMPARE(copy->id, qint64(12));
    QCOMPARE(copy->assistantId, qint64(12));
    QVERIFY(!copy->draftId);
    QVERIFY(!copy->is_editable);
    QCOMPARE(copy->prompt, QStringLiteral("p"));
    // The copy and the original are equal although their draftId and is_editable differ, since
    // equality ignores those fields.
    QVERIFY(*copy == a);
    // A new list holding the same knowledge-base records.
    QVERIFY(&copy->datasets != &a.datasets);
    QCOMPARE(copy->datasets.size(), size_t(1));
    // The copy's dataset entries are the same shared pointers as the original's, so only the list
    // itself is new.
    QCOMPARE(copy->datasets[0].get(), a.datasets[0].get());
    // As if read back from its written form.
    QCOMPARE(StrictJson::dump(copy->toJson()), StrictJson::dump(AvailableAiAssistants::fromJson(a.toJson())->toJson()));
}

void TestAssistantModels::equality_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    const QByteArray base = R"({"id":1,"name":"A","datasets":[{"id":3},{"id":5}]})";
    // Equality ignores id, category_id, avatar, is_official, is_editable and
    // has_unpublished_changes. It compares datasets by id and order only, so a different dataset
    // name still matches.
    QTest::newRow("ids, avatar and state flags are ignored")
        << base
        << QByteArray(R"({"id":9,"category_id":4,"name":"A","avatar":"x","is_official":true,"is_editable":true,)"
                      R"("has_unpublished_changes":true,"datasets":[{"id":3,"name":"other"},{"id":5}]})")
        << true;
    QTest::newRow("knowledge bases in another order") << base
                                                      << QByteArray(R"({"id":1,"name":"A","datasets":[{"id":5},{"id":3}]})")
                                                      << false;
    QTest::newRow("one knowledge base fewer") << base << QByteArray(R"({"id":1,"name":"A","datasets":[{"id":3}]})")
                                              << false;
    QTest::newRow("name differs") << base << QByteArray(R"({"id":1,"name":"B","datasets":[{"id":3},{"id":5}]})") << false;
    QTest::newRow("reply setting differs")
        << base << QByteArray(R"({"id":1,"name":"A","reply_diversity":2,"datasets":[{"id":3},{"id":5}]})") << false;
    // An absent flag and an explicit false compare unequal.
    QTest::newRow("upload flag null against false")
        << QByteArray(R"({"name":"A"})") << QByteArray(R"({"name":"A","can_upload_file":false})") << false;
    // button_redirect_url takes part in equality.
    QTest::newRow("code action address differs")
        << QByteArray(R"({"name":"A"})") << QByteArray(R"({"name":"A","button_redirect_url":"u"})") << false;
}

void TestAssistantModels::equality()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    // Each row is checked in both directions, so the comparison is shown to be symmetric as well.
    QCOMPARE(assistant(a.constData()) == assistant(b.constData()), equal);
    QCOMPARE(assistant(b.constData()) == assistant(a.constData()), equal);
}

void TestAssistantModels::replyEnums_data()
{
    QTest::addColumn<const AiReplyEnumInterface *>("value");
    QTest::addColumn<qint64>("wire");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("roundTrip");
    const auto row = [](const char *name, const AiReplyEnumInterface *value, qint64 wire, const char16_t *text,
                        bool roundTrip) {
        QTest::newRow(name) << value << wire << QString::fromUtf16(text) << roundTrip;
    };
    // roundTrip is computed while the table is built. fromWireValue for the row's wire value must
    // return the very same static object, compared by address.
    row("continuous", &AiDialogueModeEnum::continuous, 1, u"连续对话",
        AiDialogueModeEnum::fromWireValue(1) == &AiDialogueModeEnum::continuous);
    row("single", &AiDialogueModeEnum::single, 2, u"单次回合",
        AiDialogueModeEnum::fromWireValue(2) == &AiDialogueModeEnum::single);
    row("cute", &AiReplyStyleEnum::cute, 5, u"活泼可爱", AiReplyStyleEnum::fromWireValue(5) == &AiReplyStyleEnum::cute);
    row("warmly", &AiReplyStyleEnum::warmly, 3, u"热情", AiReplyStyleEnum::fromWireValue(3) == &AiReplyStyleEnum::warmly);
    row("english", &AiReplyLanguageEnum::english, 2, u"英语",
        AiReplyLanguageEnum::fromWireValue(2) == &AiReplyLanguageEnum::english);
    row("low", &AiReplyAccuracyEnum::low, 3, u"天马行空",
        AiReplyAccuracyEnum::fromWireValue(3) == &AiReplyAccuracyEnum::low);
    row("normal", &AiReplyAccuracyEnum::normal, 2, u"适中",
        AiReplyAccuracyEnum::fromWireValue(2) == &AiReplyAccuracyEnum::normal);
}

void TestAssistantModels::replyEnums()
{
    QFETCH(const AiReplyEnumInterface *, value);
    QFETCH(QString, text);
    QFETCH(bool, roundTrip);
    // Each value's display text must match exactly.
    QCOMPARE(value->getStr(), text);
    QVERIFY(roundTrip);
}

void TestAssistantModels::wireValuesOutsideAnEnum()
{
    // fromWireValue returns an empty result for wire values that no entry of the enum has, such as
    // 0 and 3 for dialogue mode, 6 for reply style and -1 for accuracy.
    QVERIFY(!AiDialogueModeEnum::fromWireValue(0));
    QVERIFY(!AiDialogueModeEnum::fromWireValue(3));
    QVERIFY(!AiReplyStyleEnum::fromWireValue(6));
    QVERIFY(!AiReplyAccuracyEnum::fromWireValue(-1));
    QCOMPARE(AiReplyAccuracyEnum::low.wireValue(), qint64(3));
    // The reply-style enum lists five values.
    QCOMPARE(AiReplyStyleEnum::values().size(), size_t(5));
}

QTEST_GUILESS_MAIN(TestAssistantModels)
#include "tst_assistant_models.moc"
