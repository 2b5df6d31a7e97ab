// How the process's allocator keeps what is freed (glibc on Linux).
#include "platform/platform_services.h"

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

class TestMemoryAllocator : public QObject
{
    Q_OBJECT

private slots:
    // A large block goes back to the system when it is freed, however many freed
    // before it: glibc would otherwise serve the next ones from its heaps, where what
    // they free stays resident.
    void largeBlocksGoBackWhenFreed()
    {
        Platform::setUpMemoryAllocator();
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
};

QTEST_APPLESS_MAIN(TestMemoryAllocator)
#include "test_memory_allocator.moc"
