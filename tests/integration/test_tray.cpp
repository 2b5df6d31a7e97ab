/*
 * Plays both ends of the tray protocol in one process and checks that player state reaches the bus
 * and that menu clicks reach the player. A test usually opens the fake watcher, starts an item on
 * the fixture's handler, waits until it counts as shown, then reads its menu and properties over
 * the probe connection. Changes travel through the event loop, so results are polled with a
 * timeout instead of read once. The item is local to each test and so is destroyed before cleanup
 * releases the handler it was started on.
 */
#include "audio_fixture.h"
#include "bus_probe.h"
#include "platform/linux/status_notifier_item.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

// The tray icon as a desktop's tray sees it: the real handler (over a fake engine)
// shown by a StatusNotifierItem on a private session bus, and a tray of the test's
// own on a second connection, which holds the watcher's name, says whether a host is
// there, and reads and clicks the item's menu as a panel does.
namespace {

constexpr int kTimeoutMs = 10'000;
// Serves both as the bus name the fake tray owns and as the interface of the signals it sends, so
// the two cannot drift apart.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kMenu = QStringLiteral("com.canonical.dbusmenu");
// The name under which initTestCase opens the second connection; the helpers below work only
// between that call and cleanupTestCase.
const QString kProbe = QStringLiteral("tray");

// Another program's connection (its calls wait in a loop of their own, so that the
// app's side answers meanwhile).
QDBusConnection probe()
{
    return BusProbe(kProbe).connection();
}

QDBusMessage callFromOutside(const QDBusMessage &message)
{
    return BusProbe(kProbe).call(message, kTimeoutMs);
}

struct MenuEntry
{
    int id = 0;
    QVariantMap properties;
    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    // The menu protocol lets an item leave out properties that have their default value, so a
    // missing "enabled" means that the entry can be clicked.
    bool enabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
};

// The menu's entries read as the protocol gives them, (ia{sv}av) with each child a
// variant of the same, and its revision.
struct Menu
{
    uint revision = 0;
    QList<MenuEntry> entries;
    // Returns the first match, or null. The pointer leads into this menu's own list, so with a
    // temporary menu it may be used only within the same expression.
    const MenuEntry *find(const QString &label) const
    {
        for (const MenuEntry &entry : entries)
            if (entry.label() == label)
                return &entry;
        return nullptr;
    }
    // Separators become "-", so that one list comparison covers the order, the wording and the
    // dividing line.
    QStringList labels() const
    {
        QStringList all;
        for (const MenuEntry &entry : entries)
            all.append(entry.properties.value(QStringLiteral("type")) == QStringLiteral("separator") ? QStringLiteral("-")
                                                                                                   : entry.label());
        return all;
    }
};

Menu readMenu(const QString &item)
{
    // The arguments ask for the root entry (0), its children to any depth (-1) and, with the empty
    // list, all their properties.
    QDBusMessage call = QDBusMessage::createMethodCall(item, StatusNotifierItem::menuPath(), kMenu, QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = callFromOutside(call);
    Menu menu;
    // A failed call gives an empty menu with revision 0, which lets callers poll until the item
    // answers properly.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return menu;
    menu.revision = reply.arguments().at(0).toUInt();
    const QDBusArgument layout = reply.arguments().at(1).value<QDBusArgument>();
    int rootId = -1;
    QVariantMap rootProperties;
    // Reading has to follow the nesting of the signature: the root's id and properties first, then
    // the array of its children, each unwrapped from its variant.
    layout.beginStructure();
    layout >> rootId >> rootProperties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument entry = child.variant().value<QDBusArgument>();
        MenuEntry read;
        // Stops after the id and the properties; an entry's own children are not read, so submenus
        // would not appear in the result.
        entry.beginStructure();
        entry >> read.id >> read.properties;
        entry.endStructure();
        menu.entries.append(read);
    }
    layout.endArray();
    layout.endStructure();
    return menu;
}

QVariantMap itemProperties(const QString &item)
{
    QDBusMessage get = QDBusMessage::createMethodCall(item, StatusNotifierItem::objectPath(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    get << QStringLiteral("org.kde.StatusNotifierItem");
    // An error reply carries a message instead of a map, so the cast yields an empty map and the
    // caller's comparison fails.
    return qdbus_cast<QVariantMap>(callFromOutside(get).arguments().value(0));
}

// Sends the event's id, type, data and timestamp, the last two as plain zeros. A failed comparison
// here marks the test as failed but returns only from this helper, so the caller carries on.
void click(const QString &item, int id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(item, StatusNotifierItem::menuPath(), kMenu, QStringLiteral("Event"));
    call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    QCOMPARE(callFromOutside(call).type(), QDBusMessage::ReplyMessage);
}

} // namespace

// The desktop's tray: the watcher, with its one host.
class FakeTray : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    bool host = true;
    // The names as the items sent them, in order of arrival; a repeated registration would show as
    // a second entry.
    QStringList items;

    bool hostRegistered() const { return host; }
    QStringList registeredItems() const { return items; }
    int protocolVersion() const { return 0; }

    // The object is exported before the name is claimed, so a client that reacts to the name finds
    // the watcher already answering.
    bool open()
    {
        if (!probe().registerObject(kWatcherPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties))
            return false;
        return probe().interface()->registerService(kWatcher).value() == QDBusConnectionInterface::ServiceRegistered;
    }
    // The reverse of open: the name goes first, then the object. It runs again in cleanup after a
    // test that has already closed the tray.
    void close()
    {
        probe().interface()->unregisterService(kWatcher);
        probe().unregisterObject(kWatcherPath);
    }
    // The flag changes before the signal goes out, so a listener that reads the property in
    // response gets the new state.
    void setHost(bool there)
    {
        host = there;
        probe().send(QDBusMessage::createSignal(kWatcherPath, kWatcher,
                                                there ? QStringLiteral("StatusNotifierHostRegistered")
                                                      : QStringLiteral("StatusNotifierHostUnregistered")));
    }

public slots:
    // Exported as a bus method; its name is part of the protocol and must stay as it is.
    void RegisterStatusNotifierItem(const QString &service) { items.append(service); }
};

class TestTray : public QObject
{
    Q_OBJECT

    std::unique_ptr<AudioFixture> f;
    // Shared by all tests, which is why init clears its items and puts the host back.
    FakeTray tray;

    // An item the tray (opened first) shows; null if it does not come up.
    std::unique_ptr<StatusNotifierItem> shownItem()
    {
        // Waiting runs the event loop, which the exchange needs because the item and the fake tray
        // live in the same thread.
        auto item = StatusNotifierItem::start(*f->handler);
        if (item && !QTest::qWaitFor([&] { return item->shown(); }, kTimeoutMs))
            item.reset();
        return item;
    }

private slots:
    void initTestCase()
    {
        // Fails at once, with a hint, where there is no bus, instead of letting each test run into
        // its timeouts.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside dbus-run-session");
        QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kProbe).isConnected());
    }

    void cleanupTestCase() { QDBusConnection::disconnectFromBus(kProbe); }

    void init()
    {
        // The tray is left closed here, so that a test can start its item before there is a tray.
        f = std::make_unique<AudioFixture>();
        tray.items.clear();
        tray.host = true;
    }

    void cleanup()
    {
        tray.close();
        f.reset();
    }

    // A tray that comes after the app, whose host goes and comes back, and that goes.
    void followsATrayThatComesAndGoes()
    {
        auto item = StatusNotifierItem::start(*f->handler);
        QVERIFY(item);
        QSignalSpy shown(item.get(), &TrayIcon::shownChanged);
        // That nothing happens cannot be polled for, so the item gets a fixed time in which it
        // could wrongly appear.
        QTest::qWait(200);
        QVERIFY(!item->shown());

        QVERIFY(tray.open());
        QTRY_VERIFY_WITH_TIMEOUT(item->shown(), kTimeoutMs);
        // One entry exactly: the item registered once, under its own service name.
        QCOMPARE(tray.items, QStringList{item->serviceName()});
        QVERIFY(item->serviceName().startsWith(QStringLiteral("org.kde.StatusNotifierItem-")));

        tray.setHost(false);
        QTRY_VERIFY_WITH_TIMEOUT(!item->shown(), kTimeoutMs);
        tray.setHost(true);
        QTRY_VERIFY_WITH_TIMEOUT(item->shown(), kTimeoutMs);

        tray.close();
        QTRY_VERIFY_WITH_TIMEOUT(!item->shown(), kTimeoutMs);
        // The four changes are shown on opening, hidden without a host, shown when it returns,
        // hidden on closing. A repeated signal for an unchanged state would raise the count.
        QCOMPARE(shown.count(), 4);

        // Gone with its object: the tray sees the name go.
        const QString name = item->serviceName();
        item.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!probe().interface()->isServiceRegistered(name).value(), kTimeoutMs);
    }

    // One icon a process: a second is refused and leaves the first as it was.
    void aSecondIconLeavesTheFirst()
    {
        QVERIFY(tray.open());
        auto item = shownItem();
        QVERIFY(item);
        // The refusal is a null result; the checks after it make sure that the first item still
        // answers with its whole menu.
        QVERIFY(!StatusNotifierItem::start(*f->handler));
        QCOMPARE(readMenu(item->serviceName()).labels().size(), 5);
        QCOMPARE(itemProperties(item->serviceName()).value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    }

    // What the menu offers, as the player stands.
    void menuFollowsThePlayer_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("playLabel");
        QTest::addColumn<bool>("canPlay");
        QTest::addColumn<bool>("canGoNext");
        // The last two rows differ only in repeat: a single entry has no successor, so "next" is
        // disabled until repeating it gives one.
        QTest::newRow("nothing queued") << 0 << false << false << "播放" << false << false;
        QTest::newRow("a queue, paused") << 3 << false << false << "播放" << true << true;
        QTest::newRow("a queue, playing") << 3 << true << false << "暂停" << true << true;
        QTest::newRow("one entry") << 1 << true << false << "暂停" << true << false;
        QTest::newRow("one entry, repeated") << 1 << true << true << "暂停" << true << true;
    }

    void menuFollowsThePlayer()
    {
        QFETCH(int, entries);
        QFETCH(bool, playing);
        QFETCH(bool, repeat);
        QFETCH(QString, playLabel);
        QFETCH(bool, canPlay);
        QFETCH(bool, canGoNext);
        QVERIFY(tray.open());
        auto item = shownItem();
        QVERIFY(item);
        // With no entries nothing is loaded at all, so that row tests the handler as it starts
        // out.
        if (entries > 0)
            f->load(entries, 0);
        if (repeat)
            awaitTask(f->handler->setRepeatMode(RepeatMode::One));
        if (playing)
            awaitTask(f->handler->play());
        AudioFixture::settle();

        Menu menu;
        // Each poll reads the menu afresh and stores it, so the checks below work on the very menu
        // in which the label was found.
        QTRY_VERIFY_WITH_TIMEOUT((menu = readMenu(item->serviceName())).find(playLabel), kTimeoutMs);
        // Must come before the next two lines: a mismatch ends the test here, so their lookups
        // cannot return null.
        QCOMPARE(menu.labels(), (QStringList{QStringLiteral("显示窗口"), playLabel, QStringLiteral("下一首"),
                                             QStringLiteral("-"), QStringLiteral("退出")}));
        QCOMPARE(menu.find(playLabel)->enabled(), canPlay);
        QCOMPARE(menu.find(QStringLiteral("下一首"))->enabled(), canGoNext);
    }

    // The menu's clicks take the handler's road, and each change is announced.
    void menuDrivesTheHandler()
    {
        QVERIFY(tray.open());
        auto item = shownItem();
        QVERIFY(item);
        f->load(3, 0);
        AudioFixture::settle();
        // Connected through the probe, so the signal has to cross the bus as it would for a panel.
        QVERIFY(probe().connect(item->serviceName(), StatusNotifierItem::menuPath(), kMenu, QStringLiteral("LayoutUpdated"),
                                this, SLOT(layoutUpdated(uint, int))));
        // Taken after the queue has settled, so a later, higher revision comes from the clicks and
        // not from loading.
        const uint before = readMenu(item->serviceName()).revision;

        // The id is looked up by label right before each click, so the test depends on what the
        // entry says and not on how entries are numbered.
        click(item->serviceName(), readMenu(item->serviceName()).find(QStringLiteral("播放"))->id);
        QTRY_VERIFY_WITH_TIMEOUT(f->handler->playbackState.value().playing, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(readMenu(item->serviceName()).find(QStringLiteral("暂停")), kTimeoutMs);
        QVERIFY(readMenu(item->serviceName()).revision > before);
        // The announced revision must pass the old one too; a menu that changed without a signal
        // would leave a panel showing the old entry.
        QTRY_VERIFY_WITH_TIMEOUT(m_announcedRevision > before, kTimeoutMs);

        click(item->serviceName(), readMenu(item->serviceName()).find(QStringLiteral("下一首"))->id);
        // The queue was loaded at index 0, so one step leads to 1.
        QTRY_COMPARE_WITH_TIMEOUT(f->handler->playbackState.value().queueIndex, std::optional<int>(1), kTimeoutMs);

        click(item->serviceName(), readMenu(item->serviceName()).find(QStringLiteral("暂停"))->id);
        QTRY_VERIFY_WITH_TIMEOUT(!f->handler->playbackState.value().playing, kTimeoutMs);
        probe().disconnect(item->serviceName(), StatusNotifierItem::menuPath(), kMenu, QStringLiteral("LayoutUpdated"),
                           this, SLOT(layoutUpdated(uint, int)));
    }

    // What a tray draws and shows on hover: the picture at its sizes (ARGB, one word
    // a pixel) and the title of what plays.
    void iconAndToolTip()
    {
        QVERIFY(tray.open());
        auto item = shownItem();
        QVERIFY(item);
        // Starts at the second of two entries, so a tooltip that took the first title would be
        // noticed.
        f->load(2, 1);
        AudioFixture::settle();

        const QVariantMap properties = itemProperties(item->serviceName());
        QCOMPARE(properties.value(QStringLiteral("IconName")).toString(), QStringLiteral("quilmer"));
        QCOMPARE(properties.value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
        QCOMPARE(properties.value(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), StatusNotifierItem::menuPath());

        const QDBusArgument pictures = properties.value(QStringLiteral("IconPixmap")).value<QDBusArgument>();
        int count = 0;
        pictures.beginArray();
        while (!pictures.atEnd()) {
            int width = 0, height = 0;
            QByteArray bytes;
            pictures.beginStructure();
            pictures >> width >> height >> bytes;
            pictures.endStructure();
            QVERIFY(width > 0);
            // Four bytes to a pixel with no padding between rows: a picture of 24 by 24 needs 2304
            // bytes.
            QCOMPARE(bytes.size(), qsizetype(width) * height * 4);
            ++count;
        }
        pictures.endArray();
        // At least two sizes, so that a panel has a choice and need not scale a single picture.
        QVERIFY(count >= 2);

        const QDBusArgument tip = properties.value(QStringLiteral("ToolTip")).value<QDBusArgument>();
        QString iconName, title, text;
        tip.beginStructure();
        tip >> iconName;
        // The tooltip's own pictures are read and dropped, because title and text come after them
        // and can be reached only in order.
        tip.beginArray();
        while (!tip.atEnd()) {
            int w = 0, h = 0;
            QByteArray b;
            tip.beginStructure();
            tip >> w >> h >> b;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> text;
        tip.endStructure();
        QCOMPARE(title, QStringLiteral("Quilmer直播"));
        QCOMPARE(text, f->handler->mediaItem.value()->title);
    }

public slots:
    // A public slot because the bus connection finds it by its text signature, which must match
    // the SLOT strings above.
    void layoutUpdated(uint revision, int) { m_announcedRevision = revision; }

private:
    // Starts at 0 and changes only when a signal arrives, so it cannot pass the earlier revision
    // without one.
    uint m_announcedRevision = 0;
};

QTEST_MAIN(TestTray)
#include "test_tray.moc"
