// The local service's knowledge bases with real files: PDF text through the PDF module,
// processing over time ending in success or failure, true counts, served files, name search.

#include "devserver/document_text.h"
#include "model_client.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using devserver::Json;
using namespace std::chrono_literals;

namespace {
// Renders each string on its own page at 72 dpi, so the QRect is in points, and returns the file's
// bytes, or an empty array if the file cannot be read back.
QByteArray pdfOf(const QStringList &pages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        QPainter painter(&writer);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(QRect(40, 40, 500, 600), Qt::TextWordWrap, pages[i]);
        }
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestModelKnowledge : public QObject
{
    Q_OBJECT
private:
    // Uploads through create-document with a Bearer token and returns the new document id, or 0 on
    // any code but 200, so callers can test ids for truth.
    qint64 upload(ModelClient &client, const QString &name, const QByteArray &bytes)
    {
        const auto a = client.upload(client.aiUrl("/api/v1/chat/create-document/"), "Bearer " + client.token.toUtf8(),
                                     name, bytes, {{"upload_method", "file"}});
        return a.code() == 200 ? a.data()["id"].get<qint64>() : 0;
    }
    // Asks for the first page of at most ten documents of one dataset; the keyword is
    // percent-encoded so Chinese names survive the query string, and an empty keyword lists every
    // document.
    Json page(ModelClient &client, qint64 datasetId, const QString &keyword = {})
    {
        return client
            .ai("GET", QStringLiteral("/api/v1/chat/get-documents-by-search/?dataset_id=%1&search_query=%2&page=1&size=10")
                           .arg(datasetId)
                           .arg(QString::fromUtf8(QUrl::toPercentEncoding(keyword))))
            .data();
    }

private slots:
    void documentText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // contained in the text; empty: no text at all
        QTest::newRow("txt") << "a.txt" << QStringLiteral("你好 world").toUtf8() << QStringLiteral("你好 world");
        // The upper-case extension and the text on the second page check that the type is matched
        // without regard to case and that every page is read, not just the first.
        QTest::newRow("pdf, second page") << "a.PDF" << pdfOf({"first page", "Pears ripen off the tree"})
                                          << QStringLiteral("Pears ripen off the tree");
        // Only a PDF header with no content: extraction must give empty text rather than fail.
        QTest::newRow("broken pdf") << "a.pdf" << QByteArray("%PDF-1.4 nothing here") << QString();
    }
    void documentText()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString text = devserver::documentText(name, bytes);
        if (expected.isEmpty())
            QVERIFY(text.isEmpty());
        else
            QVERIFY2(text.contains(expected), qPrintable(text));
    }

    void documentsAreProcessedOverTimeWithTrueCounts()
    {
        SignedInModel model;
        QVERIFY(model.signedIn);
        // Processing is cut to 300 ms so the retrying wait of 5000 ms below ends well within its
        // limit.
        model.service.aiModel.documentProcessing = 300ms;
        ModelClient &client = model.client;
        const QByteArray text = QStringLiteral("第一句话。第二句话。").toUtf8();
        const qint64 good = upload(client, QStringLiteral("说明.txt"), text);
        const qint64 broken = upload(client, QStringLiteral("坏的.pdf"), "%PDF-1.4 garbage");
        QVERIFY(good && broken);
        // The 。 separator splits the good file into two sentences of five characters each, which
        // gives the segment_count 2 and content_length 10 checked below; content_length counts
        // characters, not the 30 UTF-8 bytes.
        const Json custom = {{"type", "custom"}, {"separators", {"。"}}, {"remove_continuous_whitespace", false},
                             {"max_length", 200}};
        const auto created = client.ai("POST", "/api/v1/chat/create-dataset/",
                                       Json{{"name", "说明书"}, {"description", "d"}, {"doc_ids", {good, broken}},
                                            {"strategy", custom}});
        QCOMPARE(created.code(), 200);
        const qint64 id = created.data()["dataset_id"].get<qint64>();

        // Right after creation the text file's record, records[0], reports status 3; the retrying
        // check then waits until it reports 1.
        QCOMPARE(page(client, id)["records"][0]["status"], Json(3));
        QTRY_VERIFY_WITH_TIMEOUT(page(client, id)["records"][0]["status"] == Json(1), 5000);
        const Json records = page(client, id)["records"];
        QCOMPARE(records[1]["status"], Json(0)); // no readable text
        QCOMPARE(records[0]["segment_count"], Json(2));
        QCOMPARE(records[0]["content_length"], Json(10));
        // The broken PDF ends with status 0 and no segments, yet still counts as one of the
        // dataset's two documents below.
        QCOMPARE(records[1]["segment_count"], Json(0));

        // A record's file_url serves back exactly the bytes that were uploaded.
        const auto file = client.send("GET", QString::fromStdString(records[0]["file_url"].get<std::string>()), {});
        QCOMPARE(file.status, 200);
        QCOMPARE(file.body, text);

        // The name search matches part of a file name: 坏 finds only 坏的.pdf, and a name no file has
        // finds nothing.
        QCOMPARE(page(client, id, QStringLiteral("坏"))["records"].size(), 1u);
        QCOMPARE(page(client, id, QStringLiteral("无此名"))["records"].size(), 0u);

        const Json list = client.ai("GET", "/api/v1/chat/get-datasets/").data();
        bool counted = false;
        // Only the entry with the new id is judged; if that entry is absent, counted stays false
        // and the test fails.
        for (const Json &d : list) {
            if (d["id"] == Json(id))
                counted = d["document_count"] == Json(2) && d["assistant_count"] == Json(0);
        }
        QVERIFY(counted);
    }
};

QTEST_MAIN(TestModelKnowledge)
#include "tst_model_knowledge.moc"
