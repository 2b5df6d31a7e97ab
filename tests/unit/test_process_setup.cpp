// What the platform sets up for the whole process before any thread (glibc on Linux).
#include "platform/platform_services.h"

#include <QFile>
#include <QTest>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

qint64 residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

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

    // Small blocks freed below one still held leave their pages inside the heap,
    // resident; asked to, the allocator gives them back.
    void freedMemoryInsideTheHeapGoesBackWhenAsked()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's allocator stands in for glibc's: nothing of glibc's to see");
#endif
        constexpr size_t kBlock = 4096;
        constexpr int kBlocks = 4097; // 16 MiB freed
        std::vector<void *> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            blocks.push_back(std::malloc(kBlock));
            std::memset(blocks.back(), 1, kBlock);
        }
        // The last one is held: it lies above the others, so what they free is not
        // the heap's top, which the allocator trims by itself.
        void *held = blocks.back();
        blocks.pop_back();
        for (void *block : blocks)
            std::free(block);
        const qint64 before = residentKib();
        Platform::returnFreedMemory();
        const qint64 returned = before - residentKib();
        std::free(held);
        QVERIFY2(returned >= 12 * 1024, qPrintable(QStringLiteral("%1 KiB returned").arg(returned)));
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
