// A picture or document body past its size limit is a failed load, whether the server
// announces its length or streams it without one; nothing of it is kept. A redirect is
// followed to a web address only.
#include "support/fake_service.h"

#include "base/download_cache.h"
#include "support/loopback_files.h"
#include "ui/image_cache.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/common_image_view.h"

#include <QFile>
#include <QtTest>

using devserver::Reply;

namespace {
constexpr qint64 kLimit = 256 * 1024;

Reply served(const QByteArray &type, const QByteArray &body, bool announced)
{
    if (announced)
        return Reply::raw(200, type, body);
    Reply r = Reply::stream({{body.left(body.size() / 2)}, {body.mid(body.size() / 2)}});
    r.contentType = type;
    return r;
}
} // namespace

class TestDownloadLimits : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_savedImage = ImageCache::maxImageBytes;
        m_savedDocument = DownloadCache::maxDocumentBytes;
        ImageCache::maxImageBytes = kLimit;
        DownloadCache::maxDocumentBytes = kLimit;
    }
    void cleanup()
    {
        ImageCache::maxImageBytes = m_savedImage;
        DownloadCache::maxDocumentBytes = m_savedDocument;
        ImageCache::instance().clearMemory();
    }

    void bodiesPastTheLimitFail_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("loads");
        QTest::newRow("length announced, within") << true << kLimit - 4096 << true;
        QTest::newRow("length announced, past") << true << kLimit + 1 << false;
        QTest::newRow("streamed, within") << false << kLimit - 4096 << true;
        QTest::newRow("streamed, past") << false << 4 * kLimit << false;
    }

    // A picture: the view shows its error state, and the next load asks the server again.
    void bodiesPastTheLimitFail()
    {
        QFETCH(bool, announced);
        QFETCH(qint64, size);
        QFETCH(bool, loads);
        FakeService f;
        // A real picture, then padding a decoder ignores.
        QByteArray picture = LoopbackFiles::png({8, 8}, Qt::red);
        picture.append(QByteArray(size - picture.size(), '\0'));
        const QString path = QStringLiteral("/media/picture-%1-%2.png").arg(int(announced)).arg(size);
        f.ai().script(path, served("image/png", picture, announced));
        const QString url = f.ai().origin() + path;
        for (int round = 1; round <= 2; ++round) {
            CommonImageView view(url, {});
            QTRY_VERIFY(view.state() != CommonImageView::State::loading);
            QCOMPARE(view.state(), loads ? CommonImageView::State::loaded : CommonImageView::State::failed);
            ImageCache::instance().clearMemory();
        }
        QCOMPARE(int(f.ai().requestsTo(path).size()), loads ? 1 : 2);
    }

    // A document: the download fails, the viewer shows no text, no copy stays on disk.
    void documentsPastTheLimitFail_data() { bodiesPastTheLimitFail_data(); }
    void documentsPastTheLimitFail()
    {
        QFETCH(bool, announced);
        QFETCH(qint64, size);
        QFETCH(bool, loads);
        FakeService f;
        const QString path = QStringLiteral("/media/document-%1-%2.txt").arg(int(announced)).arg(size);
        f.ai().script(path, served("text/plain", QByteArray(size, 'a'), announced));
        const QString url = f.ai().origin() + path;
        AiTxtViewer viewer(url, {});
        // Shares the viewer's download and hears of its end after the viewer.
        QObject context;
        std::optional<DownloadCache::Result> result;
        DownloadCache::instance().getSingleFile(url, &context, [&](const DownloadCache::Result &r) { result = r; });
        QTRY_VERIFY(result);
        QCOMPARE(result->ok(), loads);
        QCOMPARE(QFile::exists(DownloadCache::directory() + QLatin1Char('/') + DownloadCache::fileNameFor(url)), loads);
        if (loads)
            QTRY_VERIFY(!viewer.controller()->spans.isEmpty());
        else
            QVERIFY(viewer.controller()->filePath.isEmpty());
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("toWeb");
        QTest::newRow("picture to http") << true << true;
        QTest::newRow("picture to a file") << true << false;
        QTest::newRow("document to http") << false << true;
        QTest::newRow("document to a file") << false << false;
    }
    void redirects()
    {
        QFETCH(bool, picture);
        QFETCH(bool, toWeb);
        FakeService f;
        const QByteArray body = picture ? LoopbackFiles::png({8, 8}, Qt::red) : QByteArray("文本");
        const QString name = picture ? QStringLiteral("moved.png") : QStringLiteral("moved.txt");
        const QString local = f.dir.filePath(name);
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(body) == body.size());
        file.close();
        const QString target = QStringLiteral("/media/") + name;
        f.business().script(target, Reply::raw(200, picture ? "image/png" : "text/plain", body));
        Reply moved = Reply::raw(302, "text/plain", "moved");
        moved.headers = {{"Location", (toWeb ? f.business().origin() + target : QUrl::fromLocalFile(local).toString()).toUtf8()}};
        const QString path = QStringLiteral("/media/redirect-%1-%2").arg(int(picture)).arg(int(toWeb));
        f.ai().script(path, moved);
        const QString url = f.ai().origin() + path;

        if (picture) {
            CommonImageView view(url, {});
            QTRY_VERIFY(view.state() != CommonImageView::State::loading);
            QCOMPARE(view.state(), toWeb ? CommonImageView::State::loaded : CommonImageView::State::failed);
        } else {
            QObject context;
            std::optional<DownloadCache::Result> result;
            DownloadCache::instance().getSingleFile(url, &context, [&](const DownloadCache::Result &r) { result = r; });
            QTRY_VERIFY(result);
            QCOMPARE(result->ok(), toWeb);
            if (toWeb) {
                QFile saved(result->path);
                QVERIFY(saved.open(QIODevice::ReadOnly));
                QCOMPARE(saved.readAll(), body);
            }
        }
        // The network stack sends a request again, unseen by the app, when the kept-alive
        // connection it went out on turns out closed; a fetch of the app's own would reach the
        // target again. So the target counts: asked once when followed, never otherwise.
        QVERIFY(!f.ai().requestsTo(path).empty());
        QCOMPARE(int(f.business().requestsTo(target).size()), toWeb ? 1 : 0);
    }

private:
    qint64 m_savedImage = 0;
    qint64 m_savedDocument = 0;
};

QTEST_MAIN(TestDownloadLimits)
#include "tst_download_limits.moc"
