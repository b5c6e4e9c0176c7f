/*
 * Tests Registry, which holds one object per type and optional tag. put keeps the first
 * registration and destroys any duplicate. lazyPut defers construction until the first find.
 * Registered Controllers get onInit when they start and onClose when the scope they were put in is
 * removed. Journal records these hooks across all Probe instances; init clears it, and cleanup
 * resets the registry.
 */
#include "base/controller.h"
#include "base/registry.h"

#include <QtTest>

namespace {
struct Journal {
    QStringList lines;
};
// The journal is a file-level global because the Probe hooks cannot reach the test object; its
// lines record the order in which hooks were called.
Journal journal;

class Probe : public Controller
{
public:
    explicit Probe(QString name) : name(std::move(name)) {}
    void onInit() override { journal.lines << "init " + name; }
    void onClose() override { journal.lines << "close " + name; }
    QString name;
};
// OtherProbe is registered under its own type, so removing it leaves a Probe entry in place.
class OtherProbe : public Probe
{
public:
    using Probe::Probe;
};
} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    void init() { journal.lines.clear(); }
    void cleanup() { Registry::instance().resetForTest(); }

    void theFirstRegistrationWinsAndTheRefusedObjectNeverStarts()
    {
        QPointer<Probe> second = new Probe("second");
        Probe *first = Registry::put(new Probe("first"));
        // put returns the object already registered and deletes the one passed in, whose onInit
        // therefore never runs.
        QCOMPARE(Registry::put(second.data()), first);
        QVERIFY(second.isNull()); // destroyed at once
        QCOMPARE(journal.lines, QStringList{"init first"});
        QCOMPARE(Registry::find<Probe>(), first);
    }

    void tagsKeepSeparateEntries()
    {
        Probe *plain = Registry::put(new Probe("plain"));
        // A tag makes a separate entry from the untagged entry of the same type.
        Probe *tagged = Registry::put(new Probe("tagged"), "uploadClient");
        QVERIFY(plain != tagged);
        QCOMPARE(Registry::find<Probe>("uploadClient"), tagged);
        QVERIFY(!Registry::isRegistered<Probe>("businessClient"));
    }

    void lazyFactoriesRunOnFirstFindOnly()
    {
        int built = 0;
        Registry::lazyPut<Probe>([&] { ++built; return new Probe("lazy"); });
        // The second factory is ignored because an entry for Probe already exists; isRegistered is
        // already true before any factory has run.
        Registry::lazyPut<Probe>([&] { ++built; return new Probe("ignored"); });
        QVERIFY(Registry::isRegistered<Probe>());
        QCOMPARE(built, 0);
        QCOMPARE(Registry::find<Probe>()->name, QString("lazy"));
        Registry::find<Probe>();
        QCOMPARE(built, 1);
        QCOMPARE(journal.lines, QStringList{"init lazy"});
    }

    void removingAScopeClosesItsObjectsAndSparesTheRun()
    {
        Registry &reg = Registry::instance();
        QPointer<Probe> app = Registry::put(new Probe("app"));
        // Objects put while scope 7 is current belong to that scope; switching back to kRunScope
        // keeps later puts out of it.
        reg.setCurrentScope(7);
        QPointer<OtherProbe> page = Registry::put(new OtherProbe("page"));
        Registry::lazyPut<QObject>([] { return new QObject; }); // never created
        reg.setCurrentScope(Registry::kRunScope);

        reg.removeScope(7);
        QVERIFY(!Registry::isRegistered<OtherProbe>());
        // The lazy entry of the removed scope goes away without its factory ever running.
        QVERIFY(!Registry::isRegistered<QObject>());
        QCOMPARE(Registry::find<Probe>(), app.data());
        QCOMPARE(journal.lines.last(), QString("close page"));
        QVERIFY(!page.isNull()); // deleted later, not inside the caller
        QTRY_VERIFY(page.isNull());

        reg.setCurrentScope(8); // a second entry gets a fresh object
        Probe *again = Registry::put(new OtherProbe("page again"));
        // After the scope was removed, the type can be registered again with a new object.
        QVERIFY(Registry::find<OtherProbe>() == again);
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
