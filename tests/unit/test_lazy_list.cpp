#include "common/lazy_list.h"

#include <QTest>
#include <atomic>

// The list a queue is made of: its entries are read only when asked for, a change
// shares what did not change, and it tells which lists hold the same entries
// without reading them.
class TestLazyList : public QObject
{
    Q_OBJECT

    // Counts its reads: entries are the numbers 0 .. size-1.
    class Counting : public LazyList<int>::Source
    {
    public:
        explicit Counting(qsizetype size)
            : m_size(size)
        {
        }
        qsizetype size() const override { return m_size; }
        int at(qsizetype index) const override
        {
            ++reads;
            return int(index);
        }
        mutable std::atomic<int> reads = 0;

    private:
        qsizetype m_size;
    };

private slots:
    void changesAreNewListsThatShareTheRest()
    {
        const LazyList<QString> list{"a", "b", "c", "d"};
        const LazyList<QString> replaced = list.replaced(1, "B");
        const LazyList<QString> removed = replaced.removed(2);
        const LazyList<QString> added = removed.appended("e").appended("f");
        const LazyList<QString> picked = added.picked({4, 0, 1});
        QCOMPARE(list.toList(), (QList<QString>{"a", "b", "c", "d"}));
        QCOMPARE(replaced.toList(), (QList<QString>{"a", "B", "c", "d"}));
        QCOMPARE(removed.toList(), (QList<QString>{"a", "B", "d"}));
        QCOMPARE(added.toList(), (QList<QString>{"a", "B", "d", "e", "f"}));
        QCOMPARE(picked.toList(), (QList<QString>{"f", "a", "B"}));
        QCOMPARE(picked.replaced(0, "F").removed(1).toList(), (QList<QString>{"F", "B"}));
        QCOMPARE(LazyList<QString>().appended("x").toList(), (QList<QString>{"x"}));
        QCOMPARE(added.value(9), QString());
        QCOMPARE(added.last(), QStringLiteral("f"));
    }

    // What the queue view and the handler ask of two lists.
    void tellsTheSameEntriesAndARemovalWithoutReading()
    {
        auto source = std::make_shared<const Counting>(5);
        const LazyList<int> list(source);
        const LazyList<int> shuffled = list.picked({4, 2, 0, 1, 3});
        struct Case
        {
            const char *what;
            LazyList<int> after;
            bool same;
            std::optional<qsizetype> removed;
        };
        const QList<Case> cases{
            {"itself", list, true, std::nullopt},
            {"an entry given anew", list.replaced(3, 30), true, std::nullopt},
            {"picked in the same order", list.picked({0, 1, 2, 3, 4}), true, std::nullopt},
            {"the first taken out", list.removed(0), false, 0},
            {"the last taken out", list.removed(4), false, 4},
            {"one taken out of a changed list", list.replaced(1, 10).removed(2), false, 2},
            {"another order", shuffled, false, std::nullopt},
            {"two taken out", list.removed(1).removed(1), false, std::nullopt},
            {"made apart with the same values", LazyList<int>{0, 1, 2, 3, 4}, false, std::nullopt},
        };
        for (const Case &c : cases) {
            QVERIFY2(c.after.sameEntries(list) == c.same, c.what);
            QVERIFY2(c.after.placeRemovedFrom(list) == c.removed, c.what);
        }
        QCOMPARE(shuffled.removed(1).placeRemovedFrom(shuffled), std::optional<qsizetype>(1));
        QCOMPARE(source->reads.load(), 0);
    }

    // A queue of a million entries costs a number per entry, and only what is read
    // is made.
    void readsOnlyWhatIsAskedFor()
    {
        auto source = std::make_shared<const Counting>(1'000'000);
        const LazyList<int> list(source);
        const LazyList<QString> texts = list.removed(10).mapped([](int n) { return QString::number(n * 2); });
        QCOMPARE(texts.size(), 999'999);
        QCOMPARE(source->reads.load(), 0);
        QCOMPARE(texts.at(10), QStringLiteral("22"));
        QCOMPARE(texts.picked({3}).first(), QStringLiteral("6"));
        QCOMPARE(source->reads.load(), 2);
    }
};

QTEST_GUILESS_MAIN(TestLazyList)
#include "test_lazy_list.moc"
