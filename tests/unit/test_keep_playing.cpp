#include "common/settings.h"
#include "media/base_audio_handler.h"
#include "platform/keep_playing.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// A tray whose host the test makes come and go; it counts the icons it holds.
class TestIcon : public TrayIcon
{
public:
    explicit TestIcon(int &alive)
        : m_alive(alive)
    {
        ++m_alive;
    }
    ~TestIcon() override { --m_alive; }
    bool shown() const override { return m_shown; }
    void setShown(bool shown)
    {
        m_shown = shown;
        emit shownChanged(shown);
    }

private:
    int &m_alive;
    bool m_shown = false;
};

class TestTray : public Tray
{
public:
    int alive = 0;
    TestIcon *last = nullptr;
    std::unique_ptr<TrayIcon> show(BaseAudioHandler &) override
    {
        auto icon = std::make_unique<TestIcon>(alive);
        last = icon.get();
        return icon;
    }
};

} // namespace

// Whether closing the window hides it: the setting (kept in the config file) and a
// tray that shows the icon, both; the icon there only while the setting is on.
class TestKeepPlaying : public QObject
{
    Q_OBJECT

    BaseAudioHandler handler;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().remove(QLatin1String(Settings::keepPlayingWhenClosedKey)); }

    void closingHidesOnlyWithTheSettingAndATray()
    {
        TestTray tray;
        auto keep = KeepPlaying::make(&tray, handler);
        QSignalSpy hides(keep.get(), &KeepPlaying::hidesOnCloseChanged);
        QVERIFY(!keep->enabled());
        QCOMPARE(tray.alive, 0); // off by default: no icon

        keep->setEnabled(true);
        QCOMPARE(tray.alive, 1);
        QVERIFY(!keep->hidesOnClose()); // no tray shows it yet
        tray.last->setShown(true);
        QVERIFY(keep->trayShown());
        QVERIFY(keep->hidesOnClose());
        tray.last->setShown(false); // the panel went away
        QVERIFY(!keep->hidesOnClose());
        tray.last->setShown(true);

        keep->setEnabled(false);
        QCOMPARE(tray.alive, 0);
        QVERIFY(!keep->hidesOnClose());
        QVERIFY(!keep->trayShown());
        QVERIFY(hides.count() >= 5); // every change told, so the window's binding follows
    }

    void theSettingIsKeptAcrossRuns()
    {
        TestTray tray;
        KeepPlaying::make(&tray, handler)->setEnabled(true);
        QVERIFY(Settings::keepPlayingWhenClosed());
        auto next = KeepPlaying::make(&tray, handler);
        QVERIFY(next->enabled());
        QCOMPARE(tray.alive, 1); // the next run's icon, made at once
    }

    void withoutATrayTheSettingStillHolds()
    {
        auto keep = KeepPlaying::make(nullptr, handler);
        keep->setEnabled(true);
        QVERIFY(keep->enabled());
        QVERIFY(!keep->hidesOnClose());
    }
};

QTEST_GUILESS_MAIN(TestKeepPlaying)
#include "test_keep_playing.moc"
