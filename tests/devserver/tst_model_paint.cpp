/*
 * Drives the local service's drawing endpoints through ModelClient: each test gets a fresh
 * DevService whose drawing tasks need four fetches to finish, and a client built on it, both
 * discarded after the test with the client first. submit posts an imagine body and returns the
 * task id from result, pollToEnd fetches that task until it succeeds or fails, and image downloads
 * a task's imageUrl as PNG. The tests cover a new user's sample tasks, stepwise progress and the
 * picture it yields, upscaling, a forced failure, the gallery and prompt shortening.
 */
#include "model_client.h"

#include <QImage>
#include <QtTest>

using devserver::Json;

namespace {
// Builds a complete imagine body with every key the endpoint takes, an empty base64Array and a 1:1
// aspect unless another is given.
Json imagine(const char *prompt, const char *parameters = "--ar 1:1")
{
    return {{"textPrompt", prompt}, {"parameters", parameters}, {"notifyHook", ""}, {"state", ""},
            {"botType", "MID_JOURNEY"}, {"base64Array", Json::array()}};
}
} // namespace

class TestModelPaint : public QObject
{
    Q_OBJECT
    std::unique_ptr<devserver::DevService> m_service;
    // Built from *m_service in init, so cleanup resets it before the service.
    std::unique_ptr<ModelClient> m_client;

    QString submit(const Json &body)
    {
        const auto commit = m_client->ai("POST", "/api/v1/chat/mj/submit/imagine", body);
        return QString::fromStdString(commit.data()["result"].get<std::string>());
    }
    // Fetches at most ten times and returns the last answer, which can still be IN_PROGRESS if a
    // task needs more polls than that; with drawPollsToFinish at 4 the fourth fetch ends it.
    Json pollToEnd(const QString &taskId)
    {
        Json last;
        for (int i = 0; i < 10; ++i) {
            last = m_client->ai("GET", QStringLiteral("/api/v1/chat/mj/task/%1/fetch").arg(taskId)).data();
            if (last["status"] == "SUCCESS" || last["status"] == "FAILURE")
                break;
        }
        return last;
    }
    // Gives a null QImage when the download is not a PNG, which the tests use as their failure
    // check.
    QImage image(const Json &task)
    {
        return QImage::fromData(m_client->send("GET", QString::fromStdString(task["imageUrl"].get<std::string>()),
                                               QByteArray())
                                    .body,
                                "PNG");
    }

private slots:
    void init()
    {
        m_service = std::make_unique<devserver::DevService>();
        // Four polls to finish makes progress rise in quarters: 25%, 50%, 75%, 100%.
        m_service->aiModel.drawPollsToFinish = 4;
        m_client = std::make_unique<ModelClient>(*m_service);
    }
    void cleanup()
    {
        m_client.reset();
        m_service.reset();
    }

    // A new user's list opens with a task finished yesterday and one still running.
    void newUserStartsWithSampleTasks()
    {
        QVERIFY(m_client->signIn(QStringLiteral("13900000001")));
        const Json list = m_client->ai("GET", "/api/v1/chat/ai-drawing-tasks/").data();
        QCOMPARE(list.size(), 2u);
        QCOMPARE_JSON(list[0]["status"], Json("SUCCESS"));
        QVERIFY(!image(list[0]).isNull());
        QCOMPARE_JSON(list[1]["status"], Json("IN_PROGRESS"));
        // The finished sample is dated the day before, so created_at must begin with yesterday's
        // date in ISO form.
        QVERIFY(QString::fromStdString(list[0]["created_at"].get<std::string>())
                    .startsWith(QDate::currentDate().addDays(-1).toString(Qt::ISODate)));
        // Asked again, the list does not grow.
        QCOMPARE(m_client->ai("GET", "/api/v1/chat/ai-drawing-tasks/").data().size(), 2u);
        // The running sample also ends in SUCCESS within the ten fetches of pollToEnd.
        const Json running = pollToEnd(QString::fromStdString(list[1]["taskId"].get<std::string>()));
        QCOMPARE_JSON(running["status"], Json("SUCCESS"));
    }

    void progressRisesToAPictureOfThePrompt()
    {
        QVERIFY(m_client->signIn());
        const QString a = submit(imagine("湖边的小屋", "--ar 16:9"));
        QStringList progress;
        Json task;
        // The do-while records the progress of every fetch, the one that ends the task included,
        // so four fetches give four entries.
        do {
            task = m_client->ai("GET", QStringLiteral("/api/v1/chat/mj/task/%1/fetch").arg(a)).data();
            progress << QString::fromStdString(task["progress"].get<std::string>());
        } while (task["status"] == "IN_PROGRESS");
        QCOMPARE(progress, (QStringList{"25%", "50%", "75%", "100%"}));
        const QImage grid = image(task);
        // A 16:9 prompt yields a 512 by 288 grid, since 512 / 288 = 16 / 9.
        QCOMPARE(grid.size(), QSize(512, 288));
        const QImage other = image(pollToEnd(submit(imagine("雪山上的日出", "--ar 16:9"))));
        // A second prompt with the same aspect must give a different picture, so the image depends
        // on the prompt text.
        QVERIFY(grid != other);

        // U2 enlarges one picture of the four; its buttons are the upscale ones.
        std::string u2;
        for (const Json &b : task["buttons"])
            if (b["label"] == "U2")
                u2 = b["customId"].get<std::string>();
        // The action body names the U2 customId and the original task; its result is a new task
        // id, polled like any other.
        const auto commit = m_client->ai("POST", "/api/v1/chat/mj/submit/action",
                                         Json{{"customId", u2}, {"taskId", a.toStdString()},
                                              {"textPrompt", "湖边的小屋"}, {"parameters", "--ar 16:9"}});
        const Json upscale = pollToEnd(QString::fromStdString(commit.data()["result"].get<std::string>()));
        QCOMPARE_JSON(upscale["action"], Json("UPSCALE"));
        QVERIFY(!image(upscale).isNull());
        // After an upscale the buttons change, and the first one is Vary (Strong).
        QCOMPARE(upscale["buttons"][0]["label"].get<std::string>(), std::string("Vary (Strong)"));
    }

    void aPromptAskingForFailureFails()
    {
        QVERIFY(m_client->signIn());
        // The prompt asks in words for a failure; the task then ends in FAILURE with a null
        // imageUrl.
        const Json task = pollToEnd(submit(imagine("这张图请失败")));
        QCOMPARE_JSON(task["status"], Json("FAILURE"));
        QVERIFY(task["imageUrl"].is_null());
    }

    void galleryHasADozenWorksInThreeCategories()
    {
        QVERIFY(m_client->signIn());
        const Json categories = m_client->ai("GET", "/api/v1/chat/get-categories-with-drawings/").data();
        // At least three categories, none of them empty, and at least twelve works overall.
        QVERIFY(categories.size() >= 3);
        size_t works = 0;
        for (const Json &c : categories) {
            QVERIFY(!c["items"].empty());
            works += c["items"].size();
        }
        QVERIFY(works >= 12);
        const Json &first = categories[0]["items"][0];
        const QImage picture = QImage::fromData(
            m_client->send("GET", QString::fromStdString(first["image_url"].get<std::string>()), QByteArray()).body, "PNG");
        QCOMPARE(picture.size(), QSize(512, 288)); // "radio_16_9"
    }
    // Four proposals, each shorter than the one before, whatever the prompt is made of.
    void shortenProposesEverShorterPrompts_data()
    {
        QTest::addColumn<QString>("prompt");
        // Rows vary the number of comma-separated phrases, down to a single phrase and to Chinese
        // text with no blanks at all.
        QTest::newRow("few phrases") << "a red fox in the snowy forest, soft light, watercolor";
        QTest::newRow("many phrases") << "a fox, snow, dawn, soft light, film grain, wide shot, calm";
        QTest::newRow("one phrase") << "a red fox in the snow";
        QTest::newRow("no blanks") << "一只在雪地里奔跑的红狐狸";
    }
    void shortenProposesEverShorterPrompts()
    {
        QFETCH(QString, prompt);
        QVERIFY(m_client->signIn());
        const Json body = {{"textPrompt", prompt.toStdString()}, {"parameters", "--ar 1:1"}, {"botType", "MID_JOURNEY"}};
        const auto commit = m_client->ai("POST", "/api/v1/chat/mj/submit/shorten", body);
        // Prints the whole reply if the shorten request was refused and carries no data.
        QVERIFY2(commit.json.contains("data"), commit.json.dump().c_str());
        const Json task = pollToEnd(QString::fromStdString(commit.data()["result"].get<std::string>()));
        // The four proposals arrive in one description, separated by blank lines.
        const QStringList proposals =
            QString::fromStdString(task["description"].get<std::string>()).split(QStringLiteral("\n\n"));
        QCOMPARE(proposals.size(), 4);
        // The first proposal must be shorter than the prompt itself, for example under 21
        // characters for a red fox in the snow.
        qsizetype previous = prompt.size();
        for (qsizetype i = 0; i < proposals.size(); ++i) {
            // mid(4) drops the keycap prefix, the digit, two combining code points and a space,
            // four UTF-16 units in all; chopped removes the trailing " --ar 1:1" of nine
            // characters.
            const QString text = proposals[i].mid(4).chopped(QStringLiteral(" --ar 1:1").size());
            QVERIFY2(proposals[i].startsWith(QStringLiteral("%1️⃣ ").arg(i + 1)), qPrintable(proposals[i]));
            QVERIFY2(!text.isEmpty() && text.size() < previous, qPrintable(proposals[i]));
            previous = text.size();
        }
    }
};

QTEST_GUILESS_MAIN(TestModelPaint)
#include "tst_model_paint.moc"
