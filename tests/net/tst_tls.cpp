// The app's requests over TLS, as production sends them: through a local TLS front end
// with certificates made for the tests, the app trusting the tests' CA alone.
#include "support/fake_service.h"
#include "support/tls_front.h"

#include "devserver/model_call.h"
#include "net/http_utils.h"
#include "net/stream_utils.h"

#include <QSslConfiguration>
#include <QtTest>

using devserver::Reply;
using devserver::streamLine;

class TestTls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        // The saved configuration is restored in cleanupTestCase, so later tests in the same
        // process keep the normal trust.
        m_saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trust = m_saved;
        // setCaCertificates replaces the whole CA list, so only the tests' CA is trusted and
        // system roots are not.
        trust.setCaCertificates({QSslCertificate(TestCertificates::ca)});
        QSslConfiguration::setDefaultConfiguration(trust);
    }
    void cleanupTestCase() { QSslConfiguration::setDefaultConfiguration(m_saved); }
    // Closes the stream after each data row, so the next row starts without it.
    void cleanup() { StreamUtils::closeStream(); }

    // A trusted certificate for the host: the reply streams and the call succeeds. One of
    // another CA, or for another host: both fail.
    void theStreamAndACall_data()
    {
        QTest::addColumn<QByteArray>("certificate");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted") << TestCertificates::localhost << true;
        QTest::newRow("another CA") << TestCertificates::strangerLocalhost << false;
        QTest::newRow("another host name") << TestCertificates::otherHost << false;
    }
    void theStreamAndACall()
    {
        QFETCH(QByteArray, certificate);
        QFETCH(bool, trusted);
        FakeService f;
        // The front end serves the row's certificate and forwards to the fake AI server's port.
        // The app is pointed at the front end, not the server, so every AI request goes through
        // TLS.
        TlsFront front(certificate, f.ai().port());
        f.pointAiAt(front.origin());
        f.ai().script(QStringLiteral("/api/v1/chat/send-msg/"),
                      Reply::lines({streamLine(200, "ok", Json{{"token", "安"}}), streamLine(200, "ok", Json{{"token", "全"}})}));
        f.ai().script(QStringLiteral("/api/v1/tls/"), Reply::envelope(200, "ok", Json{{"n", 1}}));

        QStringList calls;
        std::shared_ptr<ChatMsgModel> aiMsg;
        // The stream and the plain call are both started before any wait, so one connection setup
        // covers both paths. The callbacks record the order of events.
        StreamUtils::getStream(
            1, std::make_shared<ChatMsgModel>(ChatMsgModel{.text = QStringLiteral("问"), .isMe = true}), 1,
            [&](auto m, qint64) { aiMsg = m; }, [&](auto, qint64) { calls << "data"; }, [&](qint64) { calls << "error"; },
            [&](auto, qint64) { calls << "done"; }, QString());
        std::optional<int> answer;
        getApi<Json>(f.context.get(), QStringLiteral("/v1/tls/"), Json::object(), anyObject,
                     {.onError = [&](int code, const QString &) { answer = code; },
                      .onSuccess = [&](const Json &data) { answer = data.value("n", 0); }});

        // Waits for both results, up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(calls.contains("done") && answer, 10'000);
        if (trusted) {
            QCOMPARE(calls, (QStringList{"data", "data", "done"}));
            QCOMPARE(aiMsg->text, QStringLiteral("安全"));
            QCOMPARE(*answer, 1);
        } else {
            // On a rejected certificate the stream reports one error and then done. The message is
            // marked as an error, and the call reports kNetworkErrorCode, not a server code.
            QCOMPARE(calls, (QStringList{"error", "done"}));
            QVERIFY(aiMsg->isError);
            QCOMPARE(*answer, kNetworkErrorCode);
        }
    }

private:
    // The default configuration as it was before initTestCase changed its CA list.
    QSslConfiguration m_saved;
};

QTEST_MAIN(TestTls)
#include "tst_tls.moc"
