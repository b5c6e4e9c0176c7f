// The chat page's side panels: which one is open, and what reopens when the reference
// panel closes.

#include "base/registry.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "config/app_setting_model.h"

#include <QtTest>

// Each test gets a fresh AppSettingModel and NewHomeChatDrawerController from init, then describes
// panel states as letter strings through setUp and open. The rows check that opening the drawer,
// the reference panel or the role settings leaves only that one open.
class TestChatDrawer : public QObject
{
    Q_OBJECT
private:
    // Replaced in every init after the registry reset, so no test sees flags left by an earlier
    // one.
    AppSettingModel *m_setting = nullptr;
    NewHomeChatDrawerController *m_drawer = nullptr;

    // "L", "R", "S": the open panels (drawer, reference panel, role settings).
    QString open() const
    {
        // Letters are appended in the fixed order L, R, S, so expected strings must use that
        // order: drawer plus settings reads "LS", never "SL".
        QString out;
        if (m_drawer->showLeftDrawer())
            out += u'L';
        if (m_drawer->showRightDrawer())
            out += u'R';
        if (m_setting->showMoreSetting())
            out += u'S';
        return out;
    }
    // Writes the three flags directly instead of calling the controller's setters, so the starting
    // state is exactly the listed letters with no controller rule applied; an empty string closes
    // all three.
    void setUp(const QString &panels)
    {
        m_drawer->showLeftDrawer.set(panels.contains(u'L'));
        m_drawer->showRightDrawer.set(panels.contains(u'R'));
        m_setting->showMoreSetting.set(panels.contains(u'S'));
    }

private slots:
    void init()
    {
        // The reset must come before the puts, or the new instances would be registered alongside,
        // or replaced by, the old ones.
        Registry::instance().resetForTest();
        m_setting = Registry::put(new AppSettingModel);
        m_drawer = Registry::put(new NewHomeChatDrawerController);
    }

    void startsWithTheDrawerOpen() { QCOMPARE(open(), QStringLiteral("L")); }

    void operations_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("after");
        // Each row gives the starting panels, one operation chosen by name in operations, and the
        // panels expected afterwards; for example "S" then setShowLeftDrawer(true) leaves only
        // "L".
        QTest::newRow("open drawer over settings") << "S" << "left" << "L";
        QTest::newRow("open reference over drawer") << "L" << "right" << "R";
        QTest::newRow("close drawer") << "L" << "collapse" << "";
        QTest::newRow("settings") << "L" << "settings" << "S";
        QTest::newRow("settings back") << "S" << "settingsBack" << "L";
        QTest::newRow("assistant changed") << "R" << "init" << "L";
    }
    void operations()
    {
        QFETCH(QString, before);
        QFETCH(QString, operation);
        QFETCH(QString, after);
        setUp(before);
        // An unknown operation name calls nothing, so such a row would only compare setUp against
        // open.
        if (operation == "left")
            m_drawer->setShowLeftDrawer(true);
        else if (operation == "right")
            m_drawer->setShowRightDrawer(true);
        else if (operation == "collapse")
            m_drawer->setShowLeftDrawer(false);
        else if (operation == "settings")
            m_drawer->showMoreSettingView();
        else if (operation == "settingsBack")
            m_drawer->hideMoreSettingView();
        else if (operation == "init")
            m_drawer->init();
        QCOMPARE(open(), after);
    }

    void aDocumentCoversOnePanelAndGivesItBack_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("returnTo");
        // Together these rows show which value returnTo holds for each covered panel: 1 for the
        // drawer, 2 for the role settings, and -1 when nothing was open.
        QTest::newRow("from the drawer") << "L" << 1;
        QTest::newRow("from the role settings") << "S" << 2;
        QTest::newRow("with all closed") << "" << -1;
    }
    void aDocumentCoversOnePanelAndGivesItBack()
    {
        QFETCH(QString, before);
        QFETCH(int, returnTo);
        setUp(before);
        // Counts the URL notifier's emissions, so the test can require showDocument to change
        // docUrl exactly once.
        QSignalSpy urlChanged(m_drawer->docUrl.notifier(), &RxNotifier::changed);
        m_drawer->showDocument(QStringLiteral("手册.pdf"), QStringLiteral("http://127.0.0.1:1/m.pdf"),
                               {QStringLiteral("第一段")}, 3);
        QCOMPARE(open(), QStringLiteral("R"));
        QCOMPARE(m_drawer->returnTo, returnTo);
        QCOMPARE(m_drawer->docTitle(), QStringLiteral("手册.pdf"));
        QCOMPARE(m_drawer->docTexts, QStringList{QStringLiteral("第一段")});
        QCOMPARE(m_drawer->docPage, 3);
        QCOMPARE(urlChanged.count(), 1);
        // Closing must restore exactly the panels open before showDocument, including the case
        // with none open.
        m_drawer->closeDocument();
        QCOMPARE(open(), before);
    }
};

QTEST_MAIN(TestChatDrawer)
#include "tst_chat_drawer.moc"
