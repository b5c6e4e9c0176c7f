/*
 * Checks HomeService's dataset and document calls the same way as the chat tests. Each row of
 * endpoints_data pairs an Endpoint with a scripted reply and the exact event list it must produce.
 * Segment strategies are checked in their JSON form: a default SegmentStrategy must be sent as
 * type auto, and custom() as customJson. Two standalone tests cover failures found before any
 * request goes out: an upload file that cannot be read, and a document list with an entry that has
 * no id.
 */
#include "net/home_service.h"

#include "service_harness.h"

using namespace services_test;

namespace {
// One service object serves the whole file. Each call gets its own context QObject.
HomeService home;

// Each FileResult carries only the given id. Passing nullopt gives a document the server never
// gave an id.
std::vector<FileResult> files(std::initializer_list<std::optional<qint64>> ids)
{
    std::vector<FileResult> out;
    for (const auto &id : ids)
        out.push_back(FileResult{id, {}, {}, {}});
    return out;
}

// custom() and customJson describe the same strategy. Rows that pass custom() expect customJson in
// the body under strategy.
HomeService::SegmentStrategy custom() { return {false, true, {"\n", "。"}, 500}; }

const Json customJson{{"type", "custom"},
                      {"separators", Json::array({"\n", "。"})},
                      {"remove_continuous_whitespace", true},
                      {"max_length", 500}};

// A complete document record, so a searchDoc page containing it parses and the callback counts one
// record.
const Json document{{"created_at", "2024-05-01"}, {"file_url", "u"}, {"id", 8},          {"name", "a.txt"},
                    {"segment_count", 2},         {"content_length", 9}, {"status", 1}, {"progress", "100"}};
} // namespace

class TestHomeServiceDataset : public QObject
{
    Q_OBJECT
    ServiceHarness h;

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void init() { h.reset(); }

    void endpoints_data();
    void endpoints() { h.checkRow(); }

    void uploadOfAFileThatCannotBeRead()
    {
        QObject context;
        // The file does not exist. Unlike the chat upload, a loading overlay comes first and is
        // dismissed after the toast, and there is no onError to call.
        home.uploadDataSetFile(&context, h.dir.filePath(QStringLiteral("gone.txt")),
                               [&](const FileResult &) { *h.events << "onSuccess"; });
        QTRY_COMPARE(*h.events, (QStringList{"loading:上传中", "toast2:" + kNetwork, "dismiss"}));
        QVERIFY(h.fake->awaitSentRequests());
        QVERIFY(h.fake->ai().requests().empty());
    }

    // A document the server gave no id cannot be referred to: nothing is sent and the
    // caller hears of it as of any client-side failure.
    void documentWithoutAnId_data()
    {
        // call picks the method to run: 0 is previewFilePart, 1 is createDataSet, 2 is
        // linkDocToDataSet. previewFilePart reports only through onError, while the other two call
        // onError and then show the toast.
        QTest::addColumn<int>("call");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("previewFilePart") << 0 << QStringList{"onError:" + kNetwork};
        QTest::newRow("createDataSet") << 1 << QStringList{"onError:" + kNetwork, "toast2:" + kNetwork};
        QTest::newRow("linkDocToDataSet") << 2 << QStringList{"onError:" + kNetwork, "toast2:" + kNetwork};
    }
    void documentWithoutAnId()
    {
        QFETCH(int, call);
        QFETCH(QStringList, expected);
        QObject context;
        // The second document has no id, so no list of doc ids can be built.
        const auto docs = files({8, std::nullopt});
        const auto onError = markMsg(*h.events, "onError");
        const auto onSuccess = mark(*h.events, "onSuccess");
        if (call == 0)
            home.previewFilePart(&context, docs, {}, [=](const FilePartResult &) { onSuccess(); }, onError);
        else if (call == 1)
            home.createDataSet(&context, "名", "", docs, {}, [=](const CreateDataSetResult &) { onSuccess(); }, onError);
        else
            home.linkDocToDataSet(&context, 3, docs, {}, onSuccess, onError);
        // Nothing is recorded synchronously. The failure is reported later, from the event loop.
        QVERIFY(h.events->isEmpty());
        QTRY_COMPARE(*h.events, expected);
        // Settling gives a second report the chance to appear. The events must stay exactly as
        // they were.
        h.settle();
        QCOMPARE(*h.events, expected);
        QCOMPARE(int(h.fake->ai().requests().size()), 1); // the settling request only
    }
};

void TestHomeServiceDataset::endpoints_data()
{
    ServiceHarness::addColumns();
    const QString net = "toast2:" + kNetwork;
    const QString server = "toast2:" + kBusy;
    // The overlay text shared by most calls here. Uploads use their own text.
    const QString loading = "loading:加载中";

    const Endpoint list{[](QObject *c, QStringList &ev) {
                            home.getDataSetList(
                                c, [&ev](const DataSetList &l) { ev << "onSuccess:" + QString::number(l.size()); },
                                mark(ev, "onError"));
                        },
                        Server::ai, "GET", "/v1/chat/get-datasets/"};
    // Success and both failures end with dismiss, although no loading event is recorded first.
    QTest::newRow("getDataSetList ok") << list << ok(Json::array({Json{{"id", 1}}, Json{{"id", 2}}}))
                                       << QStringList{"onSuccess:2", "dismiss"};
    QTest::newRow("getDataSetList without data") << list << noData() << QStringList{net, "onError", "dismiss"};
    QTest::newRow("getDataSetList error") << list << busy() << QStringList{server, "onError", "dismiss"};

    const Endpoint detail{[](QObject *c, QStringList &ev) {
                              home.getDataset(c, "3", [&ev](const DataSetDetailModel &m) { ev << "onSuccess:" + m.name; });
                          },
                          Server::ai, "GET", "/v1/chat/get-dataset/", Json(), QStringList{"dataset_id=3"}};
    // A record without name and description is unreadable: the net toast only, since getDataset
    // takes no onError.
    QTest::newRow("getDataset ok") << detail << ok(Json{{"id", 3}, {"name", "库"}, {"description", ""}})
                                   << QStringList{"onSuccess:库"};
    QTest::newRow("getDataset unreadable") << detail << ok(Json{{"id", 3}}) << QStringList{net};
    QTest::newRow("getDataset error") << detail << busy() << QStringList{server};

    // dataset_id goes out as the string "3", with the loading overlay before the outcome.
    const Endpoint remove{[](QObject *c, QStringList &ev) { home.deleteDataSetFile(c, "3", mark(ev, "onSuccess")); },
                          Server::ai, "POST", "/v1/chat/delete-dataset/", Json{{"dataset_id", "3"}}};
    QTest::newRow("deleteDataSetFile ok") << remove << ok(Json::object()) << QStringList{loading, "onSuccess", "dismiss"};
    QTest::newRow("deleteDataSetFile error") << remove << busy() << QStringList{loading, server, "dismiss"};

    const Endpoint update{
        [](QObject *c, QStringList &ev) { home.updateDataset(c, "3", "名", "描述", mark(ev, "onSuccess")); }, Server::ai,
        "POST", "/v1/chat/update-dataset/", Json{{"dataset_id", "3"}, {"name", "名"}, {"description", "描述"}}};
    QTest::newRow("updateDataset ok") << update << ok(Json::object()) << QStringList{"onSuccess", "dismiss"};
    QTest::newRow("updateDataset without data") << update << noData() << QStringList{net, "dismiss"};

    const Endpoint search{[](QObject *c, QStringList &ev) {
                              // The search text holds a space, a plus and an ampersand. The
                              // expected query lists it unchanged as one search_query value, so
                              // none of these may split or change the parameter. The page size is
                              // fixed at 10.
                              home.searchDoc(c, "3", "关键 词+1&x", 2, [&ev](const ApiPageResult<Document> &p) {
                                  ev << "onSuccess:" + QString::number(p.records.size());
                              });
                          },
                          Server::ai, "GET", "/v1/chat/get-documents-by-search/", Json(),
                          QStringList{"dataset_id=3", "search_query=关键 词+1&x", "page=2", "size=10"}};
    QTest::newRow("searchDoc ok") << search
                                  << ok(Json{{"current", 2}, {"pages", 2}, {"total", 11}, {"size", 10},
                                             {"records", Json::array({document})}})
                                  << QStringList{"onSuccess:1", "dismiss"};
    // A reply without data shows no toast and calls nothing, leaving only dismiss.
    QTest::newRow("searchDoc without data") << search << noData() << QStringList{"dismiss"};
    QTest::newRow("searchDoc error") << search << busy() << QStringList{server, "dismiss"};

    const Endpoint unlink{[](QObject *c, QStringList &ev) { home.deleteDoc(c, "3", "8", mark(ev, "onSuccess")); },
                          Server::ai, "POST", "/v1/chat/unlink-dataset-document/",
                          Json{{"dataset_id", "3"}, {"doc_id", "8"}}};
    QTest::newRow("deleteDoc ok") << unlink << ok(Json::object()) << QStringList{"onSuccess", "dismiss"};
    QTest::newRow("deleteDoc error") << unlink << busy() << QStringList{server, "dismiss"};

    // The query must carry upload_method=file, and this call's overlay shows its own text.
    const Endpoint upload{[](QObject *c, QStringList &ev) {
                              home.uploadDataSetFile(c, uploadFilePath, [&ev](const FileResult &r) {
                                  ev << "onSuccess:" + QString::number(r.id.value_or(-1));
                              });
                          },
                          Server::ai, "POST", "/v1/chat/create-document/", Json(), {},
                          QStringList{"upload_method=file"}, true};
    QTest::newRow("uploadDataSetFile ok") << upload << ok(Json{{"id", 8}})
                                          << QStringList{"loading:上传中", "onSuccess:8", "dismiss"};
    QTest::newRow("uploadDataSetFile error") << upload << busy() << QStringList{"loading:上传中", server, "dismiss"};

    // automatic passes a default SegmentStrategy, which must be sent as {type: auto}. Otherwise
    // custom() is passed and sent as customJson.
    const auto preview = [](bool automatic) {
        return Endpoint{[automatic](QObject *c, QStringList &ev) {
                            home.previewFilePart(
                                c, files({8, 9}), automatic ? HomeService::SegmentStrategy{} : custom(),
                                [&ev](const FilePartResult &r) { ev << "onSuccess:" + QString::number(r.segments.size()); },
                                markMsg(ev, "onError"));
                        },
                        Server::ai, "POST", "/v1/chat/preview-document-segments/",
                        Json{{"doc_ids", Json::array({8, 9})},
                             {"strategy", automatic ? Json{{"type", "auto"}} : customJson}}};
    };
    QTest::newRow("previewFilePart auto") << preview(true) << ok(Json{{"segments", Json::array()}})
                                          << QStringList{loading, "onSuccess:0", "dismiss"};
    // A reply with no segments field still succeeds, with zero segments.
    QTest::newRow("previewFilePart custom") << preview(false) << ok(Json::object())
                                            << QStringList{loading, "onSuccess:0", "dismiss"};
    // Both failure kinds reach only onError with their message. No toast is shown.
    QTest::newRow("previewFilePart without data has no toast")
        << preview(true) << noData() << QStringList{loading, "onError:" + kNetwork, "dismiss"};
    QTest::newRow("previewFilePart error has no toast")
        << preview(true) << busy() << QStringList{loading, "onError:" + kBusy, "dismiss"};

    const Endpoint create{[](QObject *c, QStringList &ev) {
                              home.createDataSet(
                                  c, "名", "描述", files({8}), custom(),
                                  [&ev](const CreateDataSetResult &r) {
                                      ev << "onSuccess:" + QString::number(r.dataset_id.value_or(-1));
                                  },
                                  markMsg(ev, "onError"));
                          },
                          Server::ai, "POST", "/v1/chat/create-dataset/",
                          Json{{"name", "名"}, {"description", "描述"}, {"doc_ids", Json::array({8})}, {"strategy", customJson}}};
    QTest::newRow("createDataSet ok") << create << ok(Json{{"dataset_id", 4}})
                                      << QStringList{loading, "onSuccess:4", "dismiss"};
    // Unlike previewFilePart, a server error calls onError with its message and then also shows
    // the server toast.
    QTest::newRow("createDataSet error") << create << busy()
                                         << QStringList{loading, "onError:" + kBusy, server, "dismiss"};

    const Endpoint link{[](QObject *c, QStringList &ev) {
                            // The empty strategy goes out as type auto, and dataset_id is numeric
                            // here.
                            home.linkDocToDataSet(c, 3, files({8, 9}), {}, mark(ev, "onSuccess"), markMsg(ev, "onError"));
                        },
                        Server::ai, "POST", "/v1/chat/link-dataset-document/",
                        Json{{"dataset_id", 3}, {"doc_ids", Json::array({8, 9})}, {"strategy", Json{{"type", "auto"}}}}};
    QTest::newRow("linkDocToDataSet ok") << link << ok(Json::object()) << QStringList{loading, "onSuccess", "dismiss"};
    // On a network failure onError comes before the net toast, as with createDataSet.
    QTest::newRow("linkDocToDataSet network failure")
        << link << down() << QStringList{loading, "onError:" + kNetwork, net, "dismiss"};

    // Each dataset id becomes its own dataset_ids parameter, in list order, followed by question.
    const Endpoint hits{[](QObject *c, QStringList &ev) {
                            DataSetList sets;
                            for (qint64 id : {3, 5}) {
                                sets.push_back(std::make_shared<DataSetListModel>());
                                sets.back()->id = id;
                            }
                            home.sendHitTestContent(
                                c, sets, "问题?",
                                [&ev](const HitTestResult &r) { ev << "onSuccess:" + QString::number(r.hits.size()); },
                                mark(ev, "onError"));
                        },
                        Server::ai, "GET", "/v1/chat/test-dataset-hits/", Json(),
                        QStringList{"dataset_ids=3", "dataset_ids=5", "question=问题?"}};
    QTest::newRow("sendHitTestContent ok") << hits << ok(Json{{"hits", Json::array()}})
                                           << QStringList{loading, "onSuccess:0", "dismiss"};
    // On a server error onError is recorded before the toast, and dismiss still comes last.
    QTest::newRow("sendHitTestContent error") << hits << busy() << QStringList{loading, "onError", server, "dismiss"};
}

// Runs with no GUI application. The .moc include supplies the meta-object code for the Q_OBJECT
// class in this .cpp.
QTEST_GUILESS_MAIN(TestHomeServiceDataset)
#include "tst_home_service_dataset.moc"
