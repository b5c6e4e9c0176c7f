/*
 * Checks the knowledge-base records read from server JSON and written back. readers_data rows come
 * from the record_table.h helpers: a type name, input JSON, and the JSON the record writes, with
 * an empty expectation for input that must be refused. checkRecordRow runs each row. The remaining
 * slots check what the JSON does not carry: the list item's card type and selection, its copy,
 * Document's status mapping, and the documents a detail reads.
 */
#include "models/record_table.h"

#include <QTest>

class TestKnowledgeModels : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    // checkRecordRow takes no arguments and works on the row current in readers_data.
    void readers() { checkRecordRow(); }
    void listModelFields();
    void documentStatus_data();
    void documentStatus();
    void documentFields();
};

namespace {
// A complete document with every key. The rows below remove or replace one key at a time, showing
// that each key is required with its exact type.
const char *kDocument = R"({"created_at":"c","file_url":"f","id":1,"name":"n","segment_count":2,"content_length":3,"status":1,"progress":"p"})";
}

void TestKnowledgeModels::readers_data()
{
    addRecordColumns();
    // An id alone is enough: missing name, description and counts are written back as empty text
    // and 0.
    addRecordRow("list element with id only", "DataSetListModel", R"({"id":7})",
                 R"({"id":7,"name":"","description":"","document_count":0,"assistant_count":0})");
    // id is required and must be an integer: absent, null and the text "7" are each refused, and a
    // real count such as 1.5 is refused too.
    addRecordRow("list element without id", "DataSetListModel", R"({"name":"K"})", "");
    addRecordRow("list element with null id", "DataSetListModel", R"({"id":null})", "");
    addRecordRow("list element with id as text", "DataSetListModel", R"({"id":"7"})", "");
    addRecordRow("list element with count as real", "DataSetListModel", R"({"id":7,"document_count":1.5})", "");
    // A null name reads like a missing one, giving the empty default instead of failing.
    addRecordRow("list element with null name", "DataSetListModel", R"({"id":7,"name":null})",
                 R"({"id":7,"name":"","description":"","document_count":0,"assistant_count":0})");

    // Without documents, the detail writes back only id, name and description; the documents list
    // never appears in its output.
    addRecordRow("detail without documents", "DataSetDetailModel", R"({"id":1,"name":"n","description":"d"})",
                 R"({"id":1,"name":"n","description":"d"})");
    // Unlike the list element's name, the detail's description may not be null.
    addRecordRow("detail with null description", "DataSetDetailModel", R"({"id":1,"name":"n","description":null})",
                 "");
    // A document with only id is unreadable, and that single bad element fails the whole detail.
    addRecordRow("detail with one bad document", "DataSetDetailModel",
                 R"({"id":1,"name":"n","description":"d","documents":[{"id":1}]})", "");
    addRecordRow("detail with a document", "DataSetDetailModel",
                 (QByteArray(R"({"id":1,"name":"n","description":"d","documents":[)") + kDocument + "]}").constData(),
                 R"({"id":1,"name":"n","description":"d"})");

    // A document is readable only with every key, "progress" as text included.
    addRecordRow("document", "Document", kDocument, "{}");
    // Adds a Document row expected to fail. With a replacement, the key is set to that JSON; with
    // nullptr, the key is removed. The expectation is an empty QByteArray, so every variant must
    // be refused.
    const auto document = [](const char *name, const char *key, const char *replacement) {
        Json j = *StrictJson::parse(kDocument);
        if (replacement)
            j[key] = Json::parse(replacement);
        else
            j.erase(key);
        QTest::newRow(name) << QStringLiteral("Document") << StrictJson::dump(j) << QByteArray();
    };
    document("document without progress", "progress", nullptr);
    document("document with null progress", "progress", "null");
    // progress must be text: the number 50 is refused, although status and the counts are numbers.
    document("document with progress as number", "progress", "50");
    document("document without status", "status", nullptr);
    document("document with id as text", "id", "\"1\"");
    document("document with null file url", "file_url", "null");

    // Every upload reply field is optional and missing ones are written as null. A numeric id is
    // written back as the text "12", yet a text id on input is refused.
    addRecordRow("upload reply without id", "FileResult", "{}",
                 R"({"id":null,"file_url":null,"name":null,"progress":null})");
    addRecordRow("upload reply writes id as text", "FileResult", R"({"id":12,"name":"a.txt"})",
                 R"({"id":"12","file_url":null,"name":"a.txt","progress":null})");
    addRecordRow("upload reply with id as text", "FileResult", R"({"id":"12"})", "");

    // status is never read from this input but is written as null; dataset_id must be an integer.
    addRecordRow("creation reply", "CreateDataSetResult", R"({"dataset_id":4})", R"({"status":null,"dataset_id":4})");
    addRecordRow("creation reply with id as text", "CreateDataSetResult", R"({"dataset_id":"4"})", "");

    // Absent and null segments both become an empty list, while an object in place of the list is
    // refused.
    addRecordRow("preview reply empty", "FilePartResult", "{}", R"({"segments":[]})");
    addRecordRow("preview reply with null segments", "FilePartResult", R"({"segments":null})", R"({"segments":[]})");
    addRecordRow("preview segment", "FilePartResult", R"({"segments":[{"length":3,"content":"abc","file_name":"f"}]})",
                 R"({"segments":[{"length":3,"content":"abc","file_name":"f"}]})");
    // Each segment needs file_name, so a segment without it fails the whole reply.
    addRecordRow("preview segment without file name", "FilePartResult", R"({"segments":[{"length":3,"content":"c"}]})",
                 "");
    addRecordRow("preview segments not a list", "FilePartResult", R"({"segments":{}})", "");

    addRecordRow("hit with a real score", "HitTestResult",
                 R"({"hits":[{"content":"c","score":0.8734,"file_name":"f","dataset_name":"d"}]})",
                 R"({"hits":[{"content":"c","score":0.8734,"file_name":"f","dataset_name":"d"}]})");
    // score must be a real: 1.0 and 1e0 are accepted and both written back as 1.0. The integer
    // literal 1 is refused, and inside a hits list it fails the whole reply even though the first
    // hit is valid.
    addRecordRow("hit score 1.0 is written as a real", "HitTestModel",
                 R"({"content":"c","score":1.0,"file_name":"f","dataset_name":"d"})",
                 R"({"content":"c","score":1.0,"file_name":"f","dataset_name":"d"})");
    addRecordRow("hit score 1e0 is a real", "HitTestModel",
                 R"({"content":"c","score":1e0,"file_name":"f","dataset_name":"d"})",
                 R"({"content":"c","score":1.0,"file_name":"f","dataset_name":"d"})");
    addRecordRow("hit score 1 fails the whole reply", "HitTestResult",
                 R"({"hits":[{"content":"c","score":0.5,"file_name":"f","dataset_name":"d"},)"
                 R"({"content":"c","score":1,"file_name":"f","dataset_name":"d"}]})",
                 "");
    addRecordRow("hit without dataset name", "HitTestModel", R"({"content":"c","score":0.5,"file_name":"f"})", "");
}

void TestKnowledgeModels::listModelFields()
{
    const auto parsed = StrictJson::parse(R"({"id":7,"name":"K","document_count":3})");
    const std::shared_ptr<DataSetListModel> item = DataSetListModel::fromJson(*parsed);
    QVERIFY(item);
    // itemType and the selection are not read from JSON: fromJson leaves them at 0 and off.
    QCOMPARE(item->itemType, 0);
    QVERIFY(!item->isSelected());
    item->itemType = 1;
    item->isSelected.set(true);

    // A copy takes the JSON fields only, with its own selection.
    const std::shared_ptr<DataSetListModel> copy = DataSetListModel::copyWith(*item);
    QCOMPARE(copy->id, qint64(7));
    QCOMPARE(copy->name, QStringLiteral("K"));
    QCOMPARE(copy->document_count, qint64(3));
    QCOMPARE(copy->itemType, 0);
    QVERIFY(!copy->isSelected());
    copy->isSelected.set(true);
    item->isSelected.set(false);
    QVERIFY(copy->isSelected());

    // The add card.
    const DataSetListModel addCard;
    // A default-constructed item has itemType 0, id 0 and an empty name, like an item read from
    // JSON with no other keys.
    QCOMPARE(addCard.itemType, 0);
    QCOMPARE(addCard.id, qint64(0));
    QVERIFY(addCard.name.isEmpty());
}

void TestKnowledgeModels::documentStatus_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("final");
    // Statuses 0 and 1 are final, each with its own text. 2 and 3 are not final, and an unknown 5
    // falls back to the same text as 2 and is also not final.
    QTest::newRow("failed") << qint64(0) << QStringLiteral("失败") << true;
    QTest::newRow("processed") << qint64(1) << QStringLiteral("成功") << true;
    QTest::newRow("processing") << qint64(2) << QStringLiteral("处理中") << false;
    QTest::newRow("waiting") << qint64(3) << QStringLiteral("待处理") << false;
    QTest::newRow("unknown") << qint64(5) << QStringLiteral("处理中") << false;
}

void TestKnowledgeModels::documentStatus()
{
    QFETCH(qint64, status);
    QFETCH(QString, text);
    QFETCH(bool, final);
    QCOMPARE(Document::statusText(status), text);
    QCOMPARE(Document::isFinalStatus(status), final);
}

void TestKnowledgeModels::documentFields()
{
    // Reads a detail holding one full document to check that each Document field lands in its
    // member; progress and name are not compared here.
    const auto detail = DataSetDetailModel::fromJson(
        *StrictJson::parse(QByteArray(R"({"id":1,"name":"n","description":"d","documents":[)") + kDocument + "]}"));
    QVERIFY(detail);
    QCOMPARE(detail->documents.size(), size_t(1));
    const Document &doc = detail->documents[0];
    QCOMPARE(doc.created_at, QStringLiteral("c"));
    QCOMPARE(doc.file_url, QStringLiteral("f"));
    QCOMPARE(doc.id, qint64(1));
    QCOMPARE(doc.segment_count, qint64(2));
    QCOMPARE(doc.content_length, qint64(3));
    QCOMPARE(doc.status, qint64(1));
}

QTEST_GUILESS_MAIN(TestKnowledgeModels)
#include "tst_knowledge_models.moc"
