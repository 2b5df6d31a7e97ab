// What the platform sets up for the whole process before any thread (glibc on Linux).
#include "platform/platform_services.h"

#include <QTest>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

class TestProcessSetup : public QObject
{
    Q_OBJECT

public:
    // As main does, before the application object; a user's locale in the environment.
    static void initMain()
    {
        qputenv("LC_ALL", "C.UTF-8");
        Platform::setUpProcess();
    }

private slots:
    // A large block goes back to the system when it is freed, however many freed
    // before it: glibc would otherwise serve the next ones from its heaps, where what
    // they free stays resident.
    void largeBlocksGoBackWhenFreed()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's allocator stands in for glibc's: nothing of glibc's to see");
#endif
        constexpr size_t kBlock = 2 * 1024 * 1024;
        for (int round = 0; round < 4; ++round) {
            void *block = std::malloc(kBlock);
            QVERIFY(block);
            std::memset(block, round, kBlock);
            const size_t mappedWhileHeld = mallinfo2().hblkhd;
            std::free(block);
            QVERIFY2(mappedWhileHeld - mallinfo2().hblkhd >= kBlock,
                     qPrintable(QStringLiteral("round %1: the block was not a mapping of its own").arg(round)));
        }
    }

    // Numbers the C way, as mpv needs, once the application object has taken the
    // rest of the user's locale: nothing later has to change the locale while
    // other threads run.
    void numbersAreFormattedTheCWayOnceTheApplicationRuns()
    {
        QVERIFY(QCoreApplication::instance());
        QCOMPARE(std::setlocale(LC_NUMERIC, nullptr), "C");
        QCOMPARE(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    }
};

QTEST_GUILESS_MAIN(TestProcessSetup)
#include "test_process_setup.moc"
