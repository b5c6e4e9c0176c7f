// The knowledge-base wizard's logic: the upload check, the step checks, the separators, the
// maximum length, preview, creation and adding files, against the local service.

#include "base/event_manager.h"
#include "base/file_picker.h"
#include "base/registry.h"
#include "config/app_events.h"
#include "config/kavri_utils.h"
#include "knowledge/file_data_set_edit_controller.h"
#include "knowledge_pages.h"
#include "knowledge_world.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using devserver::Reply;
using namespace knowledge_world;

namespace {
// Drives FileDataSetEditController against a FakeService that records requests, toasts and
// loading, a RecordingNavigator that supplies the page arguments, and a ScriptedPicker that
// returns preset paths. init() builds a fresh fake and installs the navigator and picker for each
// test, and cleanup() uninstalls them before the fake is destroyed. Helpers write real files into
// the fake's directory, open a controller with given arguments, wait for one upload to land, and
// read the JSON body of the newest request to an endpoint. Tests fill the text boxes, call one
// controller action, then check either the sent body or a toast with no request sent.
const QString kUpload = QStringLiteral("/api/v1/chat/create-document/");
const QString kPreview = QStringLiteral("/api/v1/chat/preview-document-segments/");
const QString kCreate = QStringLiteral("/api/v1/chat/create-dataset/");
const QString kLink = QStringLiteral("/api/v1/chat/link-dataset-document/");

} // namespace

class TestFileDataSetEditController : public QObject
{
    Q_OBJECT
private:
    // Recreated in each init(); its dir holds the files written for uploads, and its feedback
    // collects every toast and loading text shown.
    std::unique_ptr<FakeService> m_fake;
    RecordingNavigator m_nav;
    knowledge_pages::ScriptedPicker m_picker;

    FileDataSetEditController *open(const QVariant &arguments = {})
    {
        // The arguments are set before the controller is constructed, so they are already in place
        // when it is created; an id in them puts the wizard in adding-files mode.
        m_nav.topArguments = arguments;
        return Registry::put(new FileDataSetEditController);
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // Returns an empty QString when the file can't be opened or fully written; callers pass
        // the result on unchecked.
        const QString path = m_fake->dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }
    // A wizard with one uploaded text document.
    FileDataSetEditController *withDocument(const QVariant &arguments = {})
    {
        FileDataSetEditController *c = open(arguments);
        // The text has ideographic full stops, a blank line and both an ASCII and a full-width
        // comma, which the separator and custom-preview tests rely on.
        c->uploadFile(writeFile(QStringLiteral("notes.txt"), "第一段。第二段。\n\n第三段，a,b。"));
        // Gives nullptr after a 5 second timeout, which is why every caller QVERIFYs the returned
        // pointer.
        if (!QTest::qWaitFor([c] { return c->uploadFiles.size() == 1; }, 5000))
            return nullptr;
        return c;
    }
    std::optional<Json> lastBody(const QString &path)
    {
        const auto requests = m_fake->ai().requestsTo(path);
        // Empty optional when nothing was sent to that path; otherwise the body of the last
        // request only.
        return requests.empty() ? std::nullopt : requests.back().json();
    }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        Navigator::install(&m_nav);
        FilePicker::install(&m_picker);
        // Cleared so paths left by an earlier test can't feed pickFile.
        m_picker.paths.clear();
    }
    void cleanup()
    {
        // Uninstalled before the fake is reset so nothing installed outlives the world it was
        // tested in.
        FilePicker::install(nullptr);
        Navigator::install(nullptr);
        m_fake.reset();
    }

    void theUploadCheckTakesPdfAndTxtUpToOneHundredMegabytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("toast");
        // 100 × 1024 × 1024 bytes; the row at exactly this size passes and limit + 1 fails, so the
        // limit is inclusive.
        const qint64 limit = 104'857'600;
        // An upper-case extension is accepted, so the extension match ignores case.
        QTest::newRow("PDF in capitals at the limit") << "a.PDF" << limit << QString();
        QTest::newRow("txt") << "a.txt" << qint64(3) << QString();
        QTest::newRow("one byte over") << "a.pdf" << limit + 1 << QStringLiteral("文档大小超过100MB，请重新选择");
        QTest::newRow("markdown") << "a.md" << qint64(3) << QStringLiteral("暂不支持该文件格式上传");
        // A bare name equal to an extension has no dot and is refused as an unknown format.
        QTest::newRow("no dot") << "pdf" << qint64(3) << QStringLiteral("暂不支持该文件格式上传");
    }
    void theUploadCheckTakesPdfAndTxtUpToOneHundredMegabytes()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, toast);
        const QString path = m_fake->dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size)); // sparse: the size is what counts
        f.close();
        // The check returns true exactly in the rows that expect no toast.
        QCOMPARE(KavriUtils::isFileDataSetUploadFileValid(path), toast.isEmpty());
        QCOMPARE(m_fake->feedback.toastTexts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        // A refused file shows one toast of type 2, the same type the failed preview uses.
        if (!toast.isEmpty())
            QCOMPARE(m_fake->feedback.toasts.front().type, 2);
    }

    void pickingSeveralFilesUploadsOnlyTheFirst()
    {
        FileDataSetEditController *c = open();
        // Three paths are offered, but only the first becomes an upload.
        m_picker.paths = {writeFile("one.txt", "甲"), writeFile("two.txt", "乙"), writeFile("three.txt", "丙")};
        c->pickFile();
        QTRY_COMPARE(c->uploadFiles.size(), qsizetype(1));
        QCOMPARE(c->uploadFiles.at(0).name, std::optional<QString>(QStringLiteral("one.txt")));
        QCOMPARE(m_fake->ai().requestsTo(kUpload).size(), size_t(1));
        // The upload shows one loading text and no toast on success.
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{QStringLiteral("上传中")});
        QVERIFY(m_fake->feedback.toastTexts().isEmpty());
    }

    void aRefusedPickUploadsNothing()
    {
        FileDataSetEditController *c = open();
        m_picker.paths = {writeFile("one.md", "x")};
        c->pickFile();
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("暂不支持该文件格式上传")});
        // awaitSentRequests is called before each "nothing was sent" check, so an empty request
        // list can't come from a request still on its way.
        QVERIFY(m_fake->awaitSentRequests());
        QVERIFY(m_fake->ai().requestsTo(kUpload).empty());
        // An empty path list stands for a cancelled picker: no file is added and no second toast
        // appears.
        m_picker.paths.clear(); // cancelled
        c->pickFile();
        QCOMPARE(c->uploadFiles.size(), qsizetype(0));
        QCOMPARE(m_fake->feedback.toastTexts().size(), qsizetype(1));
    }

    void theStepChecksGoInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("toast");
        // Each row fills one more field, which shows the order: name first, then description, then
        // the uploaded file.
        QTest::newRow("all missing") << "" << "" << false << QStringLiteral("请输入知识库的名称");
        QTest::newRow("no description") << "库" << "" << false << QStringLiteral("请输入知识库的描述");
        QTest::newRow("no file") << "库" << "述" << false << QStringLiteral("请上传文件");
        // A single space counts as filled, so the name and description checks don't trim.
        QTest::newRow("blanks pass") << " " << " " << true << QString();
    }
    void theStepChecksGoInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, withFile);
        QFETCH(QString, toast);
        FileDataSetEditController *c = withFile ? withDocument() : open();
        QVERIFY(c);
        c->nameController.setText(name);
        c->descController.setText(description);
        bool next = false;
        // The callback runs only when every check passes.
        c->checkNextStep([&] { next = true; });
        QCOMPARE(next, toast.isEmpty());
        QCOMPARE(m_fake->feedback.toastTexts(), toast.isEmpty() ? QStringList() : QStringList{toast});
    }

    void removingTheOnlyDocumentStopsTheNextStep()
    {
        FileDataSetEditController *c = withDocument();
        QVERIFY(c);
        c->nameController.setText("库");
        c->descController.setText("述");
        // Removal goes by the uploaded entry's document id, which is optional and dereferenced
        // here because the upload filled it.
        c->deleteUploadFile(*c->uploadFiles.at(0).id);
        QCOMPARE(c->uploadFiles.size(), qsizetype(0));
        bool next = false;
        c->checkNextStep([&] { next = true; });
        QVERIFY(!next);
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("请上传文件")});
    }

    void separatorsSplitAtBothCommasAndDropEmptyPieces()
    {
        FileDataSetEditController *c = withDocument();
        QVERIFY(c);
        c->separatorController.setText(QStringLiteral("a,b，c,,d"));
        // Both the ASCII and the full-width comma split, and the empty piece between the doubled
        // commas is dropped.
        QCOMPARE(c->_getSpiltContent(), (QStringList{"a", "b", "c", "d"}));
        c->separatorController.setText(QStringLiteral(" , x"));
        QCOMPARE(c->_getSpiltContent(), (QStringList{" ", " x"})); // not trimmed

        c->separatorController.setText(QStringLiteral("a,b，c,,d"));
        c->maxLengthController.setText("250");
        // Switches from the default automatic strategy to the custom one, whose separators and
        // maximum length go into the requests.
        c->chooseStrategy(false);
        c->previewPart();
        QTRY_VERIFY(lastBody(kPreview).has_value());
        // The preview and the creation send the same split list.
        QCOMPARE(lastBody(kPreview)->at("strategy").at("separators"), Json::array({"a", "b", "c", "d"}));
        c->nameController.setText("库");
        c->descController.setText("述");
        c->createDataSet({});
        QTRY_VERIFY(lastBody(kCreate).has_value());
        QCOMPARE(lastBody(kCreate)->at("strategy").at("separators"), Json::array({"a", "b", "c", "d"}));
    }

    void theMaximumLengthRange_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("previewToast"); // empty: the preview is sent
        QTest::addColumn<QString>("finishToast");  // empty: the creation is sent
        QTest::addColumn<qint64>("sent");
        const QString range = QStringLiteral("最大数只支持200-300");
        // The preview refuses values outside 200-300, while creation sends 199 and 301 as typed;
        // the twenty-digit value is past qint64's maximum and gets the range toast on both paths
        // with nothing sent.
        QTest::newRow("199") << "199" << range << QString() << qint64(199);
        QTest::newRow("200") << "200" << QString() << QString() << qint64(200);
        QTest::newRow("300") << "300" << QString() << QString() << qint64(300);
        QTest::newRow("301") << "301" << range << QString() << qint64(301);
        QTest::newRow("twenty digits") << "12345678901234567890" << range << range << qint64(0);
        // An empty box gets its own toast on both paths.
        QTest::newRow("empty") << "" << QStringLiteral("请输入分割的最大数") << QStringLiteral("请输入分割的最大数") << qint64(0);
    }
    void theMaximumLengthRange()
    {
        QFETCH(QString, box);
        QFETCH(QString, previewToast);
        QFETCH(QString, finishToast);
        QFETCH(qint64, sent);
        // The local service takes only 200-300 itself; the request is what is checked here.
        m_fake->ai().script(kCreate, Reply::envelope(200, "ok", Json{{"status", "success"}, {"dataset_id", 5}}));
        m_fake->ai().script(kPreview, Reply::envelope(200, "ok", Json{{"segments", Json::array()}}));
        FileDataSetEditController *c = withDocument();
        QVERIFY(c);
        c->chooseStrategy(false);
        c->separatorController.setText("。");
        c->maxLengthController.setText(box);
        c->nameController.setText("库");
        c->descController.setText("述");

        c->previewPart();
        if (previewToast.isEmpty()) {
            QTRY_VERIFY(lastBody(kPreview).has_value());
            // max_length is sent as a JSON number, not the box's string.
            QCOMPARE(lastBody(kPreview)->at("strategy").at("max_length"), Json(sent));
        } else {
            QCOMPARE(m_fake->feedback.toastTexts(), QStringList{previewToast});
            QVERIFY(m_fake->awaitSentRequests());
            QVERIFY(m_fake->ai().requestsTo(kPreview).empty());
        }
        // Cleared so the creation's toast check sees only its own toast.
        m_fake->feedback.toasts.clear();
        c->createDataSet({});
        if (finishToast.isEmpty()) {
            QTRY_VERIFY(lastBody(kCreate).has_value());
            QCOMPARE(lastBody(kCreate)->at("strategy").at("max_length"), Json(sent));
        } else {
            QCOMPARE(m_fake->feedback.toastTexts(), QStringList{finishToast});
            QVERIFY(m_fake->awaitSentRequests());
            QVERIFY(m_fake->ai().requestsTo(kCreate).empty());
        }
    }

    void theCustomChecksOfThePreview_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("separators");
        QTest::addColumn<QString>("toast");
        // The preview checks for a document before it looks at the separators.
        QTest::newRow("no document") << false << "。" << QStringLiteral("请先上传文件");
        // Separator text of only spaces is refused here, although _getSpiltContent keeps blank
        // pieces.
        QTest::newRow("blank separators") << true << "   " << QStringLiteral("请输入分割的标志符");
    }
    void theCustomChecksOfThePreview()
    {
        QFETCH(bool, withFile);
        QFETCH(QString, separators);
        QFETCH(QString, toast);
        FileDataSetEditController *c = withFile ? withDocument() : open();
        QVERIFY(c);
        c->chooseStrategy(false);
        c->separatorController.setText(separators);
        c->maxLengthController.setText("250");
        c->previewPart();
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
        QVERIFY(m_fake->awaitSentRequests());
        QVERIFY(m_fake->ai().requestsTo(kPreview).empty());
    }

    void theAutomaticStrategyReadsNeitherBox()
    {
        FileDataSetEditController *c = withDocument();
        QVERIFY(c);
        QVERIFY(c->isAutoStrategy() && !c->isCustomStrategy());
        // The maximum-length box starts as "0" under the default automatic strategy.
        QCOMPARE(c->maxLengthController.text(), QStringLiteral("0"));
        c->maxLengthController.setText(QString());
        c->separatorController.setText(QString());
        c->previewPart();
        QTRY_VERIFY(!c->previewSegments.isEmpty());
        // With the automatic strategy both boxes may be empty, and the strategy object carries
        // only its type.
        QCOMPARE(lastBody(kPreview)->at("strategy"), Json({{"type", "auto"}}));
        QCOMPARE(c->previewSegments.at(0).file_name, QStringLiteral("notes.txt"));
        QStringList contents;
        for (const auto &s : c->previewSegments)
            contents << s.content;
        // The segments come from the fake service splitting the uploaded text, so the last
        // paragraph appears somewhere in them.
        QVERIFY(contents.join("").contains(QStringLiteral("第三段")));
        c->nameController.setText("库");
        c->descController.setText("述");
        c->createDataSet({});
        QTRY_VERIFY(lastBody(kCreate).has_value());
        QCOMPARE(lastBody(kCreate)->at("strategy"), Json({{"type", "auto"}}));
    }

    void aCustomPreviewCutsAtTheSeparators()
    {
        FileDataSetEditController *c = withDocument();
        QVERIFY(c);
        c->chooseStrategy(false);
        c->separatorController.setText(QStringLiteral("。"));
        c->maxLengthController.setText("200");
        c->previewPart();
        QTRY_VERIFY(!c->previewSegments.isEmpty());
        // Cutting at "。" keeps the separator in the piece; length 4 counts characters, one for
        // each of the four characters in the piece.
        QCOMPARE(c->previewSegments.at(0).content, QStringLiteral("第一段。"));
        QCOMPARE(c->previewSegments.at(0).length, qint64(4));
    }

    void aFailedPreviewToastsAndEmptiesTheSegments()
    {
        FileDataSetEditController *c = withDocument();
        QVERIFY(c);
        // A first preview succeeds against the fake's default reply, so the failed one below is
        // seen to empty a filled list.
        c->previewPart();
        QTRY_VERIFY(!c->previewSegments.isEmpty());
        // The server's message is what the toast shows.
        m_fake->ai().script(kPreview, Reply::envelope(500, QStringLiteral("预览失败")));
        c->previewPart();
        QTRY_VERIFY(c->previewSegments.isEmpty());
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("预览失败")});
        QCOMPARE(m_fake->feedback.toasts.back().type, 2);
    }

    void creatingClosesTheWizardAndReloadsTheTab()
    {
        QObject probe;
        QList<bool> events;
        // isDocAdded is false when a new knowledge base is created and true when files are added
        // to an existing one.
        EventManager::on<RefreshDataSetListEvent>([&](const RefreshDataSetListEvent &e) { events << e.isDocAdded; },
                                                  &probe);
        FileDataSetEditController *c = withDocument();
        QVERIFY(c);
        c->nameController.setText(QStringLiteral("新库"));
        c->descController.setText(QStringLiteral("新描述"));
        int done = 0;
        c->createDataSet([&] { ++done; });
        QTRY_COMPARE(events, QList<bool>{false});
        QCOMPARE(done, 1);
        // The fake service stored the new knowledge base under the returned id, with the typed
        // name and one document.
        QVERIFY(c->datasetId() > 0);
        const auto *ds = m_fake->service.data.dataset(c->datasetId());
        QVERIFY(ds);
        QCOMPARE(ds->name, QStringLiteral("新库"));
        QCOMPARE(qsizetype(ds->documentIds.size()), qsizetype(1));
        const Json body = *lastBody(kCreate);
        // doc_ids carries the id of the uploaded document.
        QCOMPARE(body.at("doc_ids"), Json::array({*c->uploadFiles.at(0).id}));
    }

    void addingFilesSkipsTheLockedBoxesAndTellsTheDetailPage()
    {
        // After one more file is linked this knowledge base holds two documents, so it starts with
        // one.
        const qint64 id = addDataset(*m_fake, 1, 1);
        QObject probe;
        QList<bool> events;
        EventManager::on<RefreshDataSetListEvent>([&](const RefreshDataSetListEvent &e) { events << e.isDocAdded; },
                                                  &probe);
        // A knowledge base saved with an empty name still takes files.
        FileDataSetEditController *c =
            withDocument(QVariantMap{{"id", id}, {"name", QString()}, {"description", QString()}});
        QVERIFY(c);
        // In adding-files mode the name and description are locked, and their empty values don't
        // block the next step.
        QVERIFY(!c->isInfoEditable());
        QCOMPARE(c->datasetId(), id);
        bool next = false;
        c->checkNextStep([&] { next = true; });
        QVERIFY(next);
        int done = 0;
        // Creation in this mode links the uploaded documents to the existing id instead of
        // creating a knowledge base.
        c->createDataSet([&] { ++done; });
        QTRY_COMPARE(events, QList<bool>{true});
        QCOMPARE(done, 1);
        QCOMPARE(lastBody(kLink)->at("dataset_id"), Json(id));
        QCOMPARE(qsizetype(m_fake->service.data.dataset(id)->documentIds.size()), qsizetype(2));
        QVERIFY(m_fake->feedback.toastTexts().isEmpty());
    }

    void aFailedCreationKeepsTheWizardAsItWas()
    {
        // The creation fails with the server's message as the toast.
        m_fake->ai().script(kCreate, Reply::envelope(500, QStringLiteral("名称重复")));
        FileDataSetEditController *c = withDocument();
        QVERIFY(c);
        c->nameController.setText("库");
        c->descController.setText("述");
        // Set to step 1 so the test can show a failure leaves the step where it was.
        c->step.set(1);
        int done = 0;
        c->createDataSet([&] { ++done; });
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("名称重复")});
        QCOMPARE(done, 0);
        QCOMPARE(c->step(), 1);
        QCOMPARE(c->uploadFiles.size(), qsizetype(1));
        // The loading indicator is hidden again after the failure.
        QVERIFY(!m_fake->feedback.loadingVisible);
    }
};

// Runs every private slot of the class as a test, each wrapped by init() and cleanup().
QTEST_MAIN(TestFileDataSetEditController)
#include "tst_file_data_set_edit_controller.moc"
