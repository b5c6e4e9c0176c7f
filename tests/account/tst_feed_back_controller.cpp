// The feedback form's logic against the local service: the image list, the checks before
// sending, the uploads one after another and the saved entry.
#include "account/feed_back_controller.h"
#include "base/registry.h"
#include "support/fake_service.h"
#include "support/loopback_files.h"

#include <QFile>
#include <QtTest>

#include <memory>

using devserver::Reply;
// Registering Reply as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(devserver::Reply)

namespace {
// Request paths on the fake business server. The tests count recorded requests per path to see
// what was sent.
const QString kSave = QStringLiteral("/api/app/user/feedback/save");
const QString kUpload = QStringLiteral("/api/app/common/upload");
const QString kProblems = QStringLiteral("/api/app/user/common/problem/list");

// Wraps each path as a picker result, keeping the given order.
std::vector<KavriPickerResult> picked(const QStringList &paths)
{
    std::vector<KavriPickerResult> files;
    for (const QString &p : paths)
        files.push_back({p});
    return files;
}

// Builds count numbered placeholder paths starting at from; for example, names(100, 2) gives
// /pics/100.png and /pics/101.png. Picking them in these tests does not need the files to exist.
QStringList names(int from, int count)
{
    QStringList out;
    for (int i = from; i < from + count; ++i)
        out << QStringLiteral("/pics/%1.png").arg(i);
    return out;
}
} // namespace

class TestFeedBackController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    RecordingNavigator m_nav;
    // The controller under test. It is registered in init() against the fake built just before it.
    FeedBackController *m_c = nullptr;

    // A real image file in the test's folder.
    QString imageFile(const QString &name)
    {
        // Writes a 6 by 4 blue PNG into the fake's folder. The path is returned whether or not the
        // write succeeded.
        const QString path = m_fake->dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(LoopbackFiles::png({6, 4}, Qt::blue));
        return path;
    }
    void fill(const QString &content, const QString &contact = {})
    {
        m_c->contentController.set(content);
        m_c->contactController.set(contact);
    }
    // The number of save requests the business server has recorded so far.
    size_t saves() const { return m_fake->business().requestsTo(kSave).size(); }
    // Submits and waits until the overlay it showed is gone again.
    void submitAndWait()
    {
        // Taking the dismiss count before submitting lets the wait look for exactly one more
        // dismissal, so a second submit in the same test does not match the earlier overlay.
        const int dismissed = m_fake->feedback.dismissCount;
        m_c->submit();
        // The loading overlay must already be visible when submit() returns, before any reply
        // arrives.
        QVERIFY(m_fake->feedback.loadingVisible);
        QTRY_COMPARE(m_fake->feedback.dismissCount, dismissed + 1);
    }
    std::optional<Json> savedBody() const
    {
        // The JSON body of the last save request, or nullopt if none was sent.
        const auto requests = m_fake->business().requestsTo(kSave);
        return requests.empty() ? std::nullopt : requests.back().json();
    }

private slots:
    void init()
    {
        cleanup(); // Qt Test skips cleanup() after a failed init(): the old world goes first
        m_fake = std::make_unique<FakeService>();
        m_nav = RecordingNavigator();
        m_nav.stack = QStringList{QStringLiteral("/home"), QStringLiteral("/feed_back")};
        Navigator::install(&m_nav);
        m_c = Registry::put(new FeedBackController);
        // Waits for the help list to load, so every test starts after the problem-list request has
        // been answered.
        QTRY_VERIFY(!m_c->problemList.isEmpty());
    }
    void cleanup()
    {
        Navigator::install(nullptr);
        // This is also called at the top of init(), when m_fake may still be empty; reset() on an
        // empty unique_ptr does nothing.
        m_fake.reset();
    }

    void startsEmptyWithTheHelpList()
    {
        // An empty picture list still holds one empty string, the add cell, and picCount() does
        // not count it.
        QCOMPARE(m_c->picList.items(), std::vector<QString>{QString()});
        QCOMPARE(m_c->picCount(), 0);
        QCOMPARE(m_c->typeController(), 0);
        const auto &first = m_c->problemList.at(0);
        QCOMPARE(first.title, QStringLiteral("收不到验证码怎么办？"));
        QVERIFY(first.content.contains(QLatin1String("<h2>")));
        // The help list matches the service's seeded problems one for one.
        QCOMPARE(m_c->problemList.size(), qsizetype(m_fake->service.data.problems.size()));
    }

    void helpListAnswersThatShowNothingKeepItEmpty_data()
    {
        QTest::addColumn<Reply>("reply");
        // Each reply is a way for the help request to yield nothing: an empty page, a success
        // envelope without data, an error code, or a plain-text transport failure.
        QTest::newRow("no records") << Reply::envelope(200, "ok", Json{{"current", 1}, {"pages", 0}, {"total", 0}, {"size", 10}, {"records", Json::array()}});
        QTest::newRow("no page") << Reply::envelope(200, "ok");
        QTest::newRow("server error") << Reply::envelope(500, "服务繁忙");
        QTest::newRow("transport") << Reply::raw(502, "text/plain", "bad gateway");
    }
    void helpListAnswersThatShowNothingKeepItEmpty()
    {
        QFETCH(Reply, reply);
        // The script is set after init() has loaded m_c's list, so it shapes the second
        // controller's request.
        m_fake->business().script(kProblems, reply);
        QObject guard;
        // Parented to guard, so it is destroyed when the test ends. onInit() issues its help
        // request.
        auto *other = new FeedBackController(&guard);
        other->onInit();
        // A later help request over the same client, answered after the first: once it is
        // handled, so is the first.
        QTRY_VERIFY(m_fake->business().requestsTo(kProblems).size() == 2 && m_fake->business().pendingCount() == 0);
        // Both the success and the failure callbacks set the flag, because which one runs depends
        // on the scripted reply.
        bool marked = false;
        UserService().problemList(&guard, [&](const QString &) { marked = true; },
                                  [&](const auto &) { marked = true; });
        QTRY_VERIFY(marked);
        QVERIFY(other->problemList.isEmpty());
        // No toast either: a help request that yields nothing stays silent.
        QVERIFY(m_fake->feedback.toasts.empty());
    }

    void picturesFillUpToNine_data()
    {
        // Chosen pictures are added first, then more are picked. count is the expected total and
        // addCell says whether the trailing empty cell remains. With the cap of nine, 7 chosen
        // plus 5 picked keeps only the first 2 new ones, giving 9 and no add cell.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("picking");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("addCell");
        QTest::newRow("one on an empty form") << 0 << 1 << 1 << true;
        QTest::newRow("seven chosen, five picked") << 7 << 5 << 9 << false;
        QTest::newRow("twelve on an empty form") << 0 << 12 << 9 << false;
        QTest::newRow("eight chosen, one picked") << 8 << 1 << 9 << false;
        QTest::newRow("three chosen, three picked") << 3 << 3 << 6 << true;
    }
    void picturesFillUpToNine()
    {
        QFETCH(int, chosen);
        QFETCH(int, picking);
        QFETCH(int, count);
        QFETCH(bool, addCell);
        if (chosen > 0)
            m_c->selectImageFile(picked(names(0, chosen)));
        m_c->selectImageFile(picked(names(100, picking)));
        QCOMPARE(m_c->picCount(), count);
        std::vector<QString> expected;
        // The expected list is every earlier pick, then the first count minus chosen of the new
        // ones in order. For example, 7 chosen and a total of 9 takes names(100, 2).
        for (const QString &p : names(0, chosen) + names(100, count - chosen))
            expected.push_back(p);
        if (addCell)
            expected.emplace_back();
        QCOMPARE(m_c->picList.items(), expected);
    }

    void removingBringsTheAddCellBack()
    {
        // Twelve picks fill the nine slots and leave no add cell, so the list size is nine.
        m_c->selectImageFile(picked(names(0, 12)));
        QCOMPARE(m_c->picList.size(), qsizetype(9));
        // Deleting from a full list brings the add cell back at the end, so the size stays nine
        // while the count drops to eight.
        m_c->deleteImage(4);
        QCOMPARE(m_c->picCount(), 8);
        QCOMPARE(m_c->picList.size(), qsizetype(9));
        QCOMPARE(m_c->picList.at(8), QString());
        const auto &items = m_c->picList.items();
        QVERIFY(std::find(items.begin(), items.end(), QStringLiteral("/pics/4.png")) == items.end());
        m_c->deleteImage(0);
        QCOMPARE(m_c->picCount(), 7);
        QCOMPARE(m_c->picList.size(), qsizetype(8)); // still one add cell, at the end
        QCOMPARE(m_c->picList.at(7), QString());
        m_c->deleteImage(42); // out of range: nothing
        QCOMPARE(m_c->picCount(), 7);
    }

    void refusedFormsSendNothing_data()
    {
        // The description is checked before the phone: the empty-description row has an invalid
        // phone but gets the description toast. Phones are refused for 10 or 12 digits, a leading
        // 2, or an inner blank, while an empty contact is allowed elsewhere.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("toast");
        const QString noContent = QStringLiteral("反馈描述不能为空");
        const QString badPhone = QStringLiteral("请先输入正确的手机号");
        QTest::newRow("empty description first") << QString() << QStringLiteral("123") << noContent;
        QTest::newRow("ten digits") << QStringLiteral("好") << QStringLiteral("1380013800") << badPhone;
        QTest::newRow("starts with 2") << QStringLiteral("好") << QStringLiteral("23800138000") << badPhone;
        QTest::newRow("blank inside") << QStringLiteral("好") << QStringLiteral("138 0013800") << badPhone;
        QTest::newRow("twelve digits") << QStringLiteral("好") << QStringLiteral("138001380001") << badPhone;
    }
    void refusedFormsSendNothing()
    {
        QFETCH(QString, content);
        QFETCH(QString, contact);
        QFETCH(QString, toast);
        // A picture is attached so the test also shows that a refused form uploads nothing.
        m_c->selectImageFile(picked({imageFile("a.png")}));
        fill(content, contact);
        m_c->submit();
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
        QCOMPARE(m_fake->feedback.toasts.front().type, 2);
        QVERIFY(m_fake->feedback.loadingShown.isEmpty());
        // Waits for any requests already sent to arrive, so the empty upload and save counts are
        // not just early readings.
        QVERIFY(m_fake->awaitSentRequests());
        QVERIFY(m_fake->business().requestsTo(kUpload).empty());
        QCOMPARE(saves(), size_t(0));
        // The text and the picture are left as they were.
        QCOMPARE(m_c->contentController(), content);
        QCOMPARE(m_c->picCount(), 1);
    }

    void aBareEntryIsSentAsTyped_data()
    {
        // Content is sent untouched, even when it is only blanks. A type of -1 (nothing chosen)
        // goes out as "0"; other types go out as their number in string form.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sentType");
        QTest::newRow("one character, no contact") << QStringLiteral("慢") << QString() << 0 << QStringLiteral("0");
        QTest::newRow("blanks, a mobile number") << QStringLiteral("  ") << QStringLiteral("13800138000") << 2 << QStringLiteral("2");
        QTest::newRow("no type chosen") << QStringLiteral("卡顿") << QString() << -1 << QStringLiteral("0");
    }
    void aBareEntryIsSentAsTyped()
    {
        QFETCH(QString, content);
        QFETCH(QString, contact);
        QFETCH(int, type);
        QFETCH(QString, sentType);
        fill(content, contact);
        m_c->typeController.set(type);
        submitAndWait();
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{QStringLiteral("提交中")});
        // With no pictures, imgPath is an empty string, and every field is sent as a string.
        QCOMPARE(savedBody(), std::optional<Json>(Json{{"content", content.toStdString()},
                                                        {"imgPath", ""},
                                                        {"contactTel", contact.toStdString()},
                                                        {"type", sentType.toStdString()}}));
        // After the first event, the overlay is dismissed before the success toast appears, and
        // the only navigation is one back.
        QCOMPARE(m_fake->feedback.events.mid(1), (QStringList{"dismiss", "toast1:提交成功"}));
        QCOMPARE(m_nav.calls.size(), size_t(1));
        QCOMPARE(m_nav.calls.front().op, QStringLiteral("back"));
    }

    // Every picture goes up on its own, in order, and the entry carries their addresses.
    void picturesGoUpOneAfterAnotherAndJoin()
    {
        const QStringList files{imageFile("one.png"), imageFile("two.png"), imageFile("three.png")};
        m_c->selectImageFile(picked(files));
        fill(QStringLiteral("截图如下"));
        QStringList uploadsSeenBySave;
        // Records how many uploads had arrived at the moment the save request reaches the server.
        // A single "3" proves the save came only after all three uploads.
        connect(&m_fake->business(), &devserver::DevServer::requestReceived, this, [&](const QString &path) {
            if (path == kSave)
                uploadsSeenBySave << QString::number(m_fake->business().requestsTo(kUpload).size());
        });
        submitAndWait();
        const auto uploads = m_fake->business().requestsTo(kUpload);
        QCOMPARE(uploads.size(), size_t(3));
        QStringList sentNames;
        for (const auto &u : uploads)
            sentNames << u.parts.front().fileName;
        QCOMPARE(sentNames, (QStringList{"one.png", "two.png", "three.png"}));
        QCOMPARE(uploadsSeenBySave, QStringList{"3"});

        const QString imgPath = QString::fromStdString((*savedBody())["imgPath"].get<std::string>());
        // Addresses are joined with "||" and have no separator at either end. Each one sits under
        // the server's /media/ path and ends with its file's name, in upload order.
        const QStringList urls = imgPath.split(QStringLiteral("||"));
        QCOMPARE(urls.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(urls[i].startsWith(m_fake->business().origin() + "/media/"));
            QVERIFY(urls[i].endsWith(sentNames[i]));
        }
        QVERIFY(!imgPath.startsWith(QLatin1String("||")) && !imgPath.endsWith(QLatin1String("||")));
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("提交成功")});
    }

    // A picture that does not go up stops the submission: nothing is saved and the form
    // stays as it was, so the user can try again.
    void aFailedUploadStopsAndKeepsTheForm_data()
    {
        // The second picture fails in one of three ways: the server refuses a non-image file, the
        // file does not exist, or the server answers success without an address. Each case expects
        // its own toast.
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("scriptNoUrl");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused by the server") << QStringLiteral("notes.txt") << false << QStringLiteral("只能上传图片");
        QTest::newRow("file gone") << QStringLiteral("missing.png") << false << QStringLiteral("网络异常，请稍后再试");
        QTest::newRow("reply without an address") << QStringLiteral("two.png") << true
                                                  << QStringLiteral("网络异常，请稍后再试");
    }
    void aFailedUploadStopsAndKeepsTheForm()
    {
        QFETCH(QString, second);
        QFETCH(bool, scriptNoUrl);
        QFETCH(QString, toast);
        QString secondPath = m_fake->dir.filePath(second);
        // Only the missing case skips writing the file to disk.
        if (second != u"missing.png")
            secondPath = imageFile(second);
        const QStringList files{imageFile("one.png"), secondPath, imageFile("three.png")};
        m_c->selectImageFile(picked(files));
        fill(QStringLiteral("截图如下"), QStringLiteral("13800138000"));
        m_c->typeController.set(1);
        if (scriptNoUrl) {
            // The first upload is the model's; the second answers without an address.
            connect(&m_fake->business(), &devserver::DevServer::requestReceived, this, [this](const QString &path) {
                // Scripting once, when the first upload arrives, means only the next upload, the
                // second picture's, gets the reply without an address.
                if (path == kUpload && m_fake->business().requestsTo(kUpload).size() == 1)
                    m_fake->business().scriptOnce(kUpload, Reply::envelope(200, "ok", Json{{"id", "f-2"}}));
            });
        }
        submitAndWait();
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
        QCOMPARE(saves(), size_t(0));
        QVERIFY(m_nav.calls.empty());
        const size_t uploadsTried = m_fake->business().requestsTo(kUpload).size();
        QVERIFY(uploadsTried <= 2); // the third was never sent
        // The picture list keeps all three files plus the add cell.
        std::vector<QString> kept(files.begin(), files.end());
        kept.emplace_back();
        QCOMPARE(m_c->picList.items(), kept);
        QCOMPARE(m_c->contentController(), QStringLiteral("截图如下"));
        QCOMPARE(m_c->typeController(), 1);

        // Without the bad picture, a second submit uploads again and saves.
        m_fake->business().clearScripts();
        QObject::disconnect(&m_fake->business(), nullptr, this, nullptr);
        // Index 1 is the failing picture. The retry uploads the remaining two afresh, so the
        // upload count grows by two and imgPath holds two addresses.
        m_c->deleteImage(1);
        submitAndWait();
        QCOMPARE(saves(), size_t(1));
        QCOMPARE(m_fake->business().requestsTo(kUpload).size(), uploadsTried + 2);
        QCOMPARE(QString::fromStdString((*savedBody())["imgPath"].get<std::string>()).split("||").size(), 2);
        QCOMPARE(m_fake->feedback.toastTexts().last(), QStringLiteral("提交成功"));
    }

    void aFailedSaveKeepsTheFormAndThePage()
    {
        // Only the first save fails; the retry gets the normal answer.
        m_fake->business().scriptOnce(kSave, Reply::envelope(500, QStringLiteral("服务繁忙")));
        m_c->selectImageFile(picked({imageFile("a.png")}));
        fill(QStringLiteral("导出很慢"));
        submitAndWait();
        // On failure the toast comes before the dismissal, the reverse of the success order, and
        // no back navigation happens.
        QCOMPARE(m_fake->feedback.events.mid(1), (QStringList{"toast2:提交失败", "dismiss"})); // not the server's text
        QVERIFY(m_nav.calls.empty());
        QCOMPARE(m_c->picCount(), 1);
        QCOMPARE(m_c->contentController(), QStringLiteral("导出很慢"));
        submitAndWait(); // uploads again
        // The earlier upload is not reused: two uploads are recorded in total.
        QCOMPARE(m_fake->business().requestsTo(kUpload).size(), size_t(2));
        QCOMPARE(m_fake->feedback.toastTexts().last(), QStringLiteral("提交成功"));
    }

    // The overlay can be tapped away; a second submit while one runs sends nothing more.
    void aSecondSubmitWhileOneRunsIsIgnored()
    {
        m_c->selectImageFile(picked({imageFile("a.png")}));
        fill(QStringLiteral("重复"));
        m_c->submit();
        // This call comes before any reply arrives, so it meets a submission that is still in
        // progress.
        m_c->submit();
        QTRY_COMPARE(m_fake->feedback.dismissCount, 1);
        QCOMPARE(m_fake->feedback.loadingShown.size(), qsizetype(1));
        QCOMPARE(m_fake->business().requestsTo(kUpload).size(), size_t(1));
        QCOMPARE(saves(), size_t(1));
        // Once the single run has finished, the controller no longer reports that it is
        // submitting.
        QVERIFY(!m_c->isSubmitting());
    }
};

QTEST_MAIN(TestFeedBackController)
#include "tst_feed_back_controller.moc"
