#include "common/lazy_list.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <numeric>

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
    void tellsTheSameEntriesAndAnEditWithoutReading()
    {
        auto source = std::make_shared<const Counting>(5);
        const LazyList<int> list(source);
        const LazyList<int> shuffled = list.picked({4, 2, 0, 1, 3});
        using E = ListEdit;
        struct Case
        {
            const char *what;
            LazyList<int> after;
            bool same;
            std::optional<ListEdit> edit;
        };
        const QList<Case> cases{
            {"itself", list, true, std::nullopt},
            {"an entry given anew", list.replaced(3, 30), true, std::nullopt},
            {"picked in the same order", list.picked({0, 1, 2, 3, 4}), true, std::nullopt},
            {"the first taken out", list.removed(0), false, E{E::Removed, 0, 1, 0}},
            {"the last taken out", list.removed(4), false, E{E::Removed, 4, 1, 0}},
            {"one taken out of a changed list", list.replaced(1, 10).removed(2), false, E{E::Removed, 2, 1, 0}},
            {"three taken out at once", list.removed(1, 3), false, E{E::Removed, 1, 3, 0}},
            {"one put in", list.inserted(2, 9), false, E{E::Inserted, 2, 1, 0}},
            {"two put in at the end", list.inserted(5, {8, 9}), false, E{E::Inserted, 5, 2, 0}},
            {"one moved down", list.moved(1, 3), false, E{E::Moved, 1, 1, 3}},
            {"one moved up", list.moved(4, 0), false, E{E::Moved, 4, 1, 0}},
            {"one kept", list.sliced(2, 1), false, E{E::Sliced, 2, 1, 0}},
            {"moved and moved back", list.moved(1, 3).moved(3, 1), true, std::nullopt},
            {"the same entries put in another way", list.removed(1).inserted(1, list.sliced(1, 1)), true, std::nullopt},
            {"another order", shuffled, false, std::nullopt},
            {"two taken out", list.removed(1).removed(1), false, std::nullopt},
            {"made apart with the same values", LazyList<int>{0, 1, 2, 3, 4}, false, std::nullopt},
        };
        for (const Case &c : cases) {
            QVERIFY2(c.after.sameEntries(list) == c.same, c.what);
            QVERIFY2(c.after.editFrom(list) == c.edit, c.what);
        }
        QCOMPARE(shuffled.removed(1).editFrom(shuffled), std::optional<ListEdit>(E{E::Removed, 1, 1, 0}));
        QCOMPARE(source->reads.load(), 0);
    }

    // Sequences of edits, each step checked against the same edit of a plain list:
    // every entry at its place, and the edit told.
    void editsAgreeWithAPlainList_data()
    {
        QTest::addColumn<QString>("steps");
        // i<place>: one put in; r<place>: one taken out; m<from>,<to>: moved; s<place>,<count>:
        // sliced; p: picked in reverse; x<place>: replaced; a: one added at the end.
        QTest::newRow("in front, in the middle, at the end") << "i0 i5 a i12";
        QTest::newRow("taken out around what was put in") << "i3 r3 i3 i3 r4 r0 r9";
        QTest::newRow("moved over put-in entries") << "i2 i2 m0,5 m5,0 m3,4 m9,1 m1,9";
        QTest::newRow("moved back where it was") << "m2,7 m7,2 m0,9 m9,0";
        QTest::newRow("picked, then edited") << "i4 p i0 m1,8 r5 a";
        QTest::newRow("replaced, then moved and kept") << "x2 x7 m2,5 i1 s3,4 i0 a";
        QTest::newRow("kept one, then grown again") << "i5 s5,1 a a i0 m0,3";
        QTest::newRow("the first and last moved") << "m0,9 m9,0 m9,8 r9 a";
    }

    void editsAgreeWithAPlainList()
    {
        QFETCH(QString, steps);
        auto source = std::make_shared<const Counting>(10);
        LazyList<int> list(source);
        QList<int> model(10);
        std::iota(model.begin(), model.end(), 0);
        int fresh = 100; // values put in are 100, 101, ...
        for (const QString &step : steps.split(u' ')) {
            const QList<int> numbers = [&step] {
                QList<int> out;
                for (const QString &n : step.mid(1).split(u',', Qt::SkipEmptyParts))
                    out.append(n.toInt());
                return out;
            }();
            const LazyList<int> before = list;
            std::optional<ListEdit> told;
            switch (step.at(0).toLatin1()) {
            case 'i':
                list = list.inserted(numbers[0], fresh);
                model.insert(numbers[0], fresh++);
                told = ListEdit{ListEdit::Inserted, numbers[0], 1, 0};
                break;
            case 'a':
                list = list.appended(fresh);
                told = ListEdit{ListEdit::Inserted, model.size(), 1, 0};
                model.append(fresh++);
                break;
            case 'r':
                list = list.removed(numbers[0]);
                model.removeAt(numbers[0]);
                told = ListEdit{ListEdit::Removed, numbers[0], 1, 0};
                break;
            case 'm':
                list = list.moved(numbers[0], numbers[1]);
                model.move(numbers[0], numbers[1]);
                told = ListEdit{ListEdit::Moved, numbers[0], 1, numbers[1]};
                break;
            case 's':
                list = list.sliced(numbers[0], numbers[1]);
                model = model.sliced(numbers[0], numbers[1]);
                told = ListEdit{ListEdit::Sliced, numbers[0], numbers[1], 0};
                break;
            case 'p': {
                QList<int> reverse(model.size());
                std::iota(reverse.rbegin(), reverse.rend(), 0);
                list = list.picked(reverse);
                std::reverse(model.begin(), model.end());
                break;
            }
            case 'x':
                list = list.replaced(numbers[0], -model.at(numbers[0]));
                model[numbers[0]] = -model.at(numbers[0]);
                break;
            }
            QVERIFY2(list.toList() == model, qPrintable(step));
            for (qsizetype place = 0; place < model.size(); ++place)
                QCOMPARE(list.at(place), model.at(place));
            QVERIFY2(list.editFrom(before) == told, qPrintable(step));
            QVERIFY2(before.editFrom(list) == std::nullopt, qPrintable(step));
            // A copy tells nothing of the list before; a replacement keeps the entries.
            QVERIFY2(list.sameEntries(before) == (step.at(0) == u'x'), qPrintable(step));
        }
    }

    // Many edits of every kind: the list stays the list a plain one would be, and an
    // edit makes pieces, not entries, so the source is read only when asked.
    void aLongMixOfEditsReadsNothing()
    {
        auto source = std::make_shared<const Counting>(100'000);
        LazyList<int> list(source);
        QList<int> model(100'000);
        std::iota(model.begin(), model.end(), 0);
        quint32 seed = 12345;
        const auto draw = [&seed](qsizetype below) {
            seed = seed * 1664525u + 1013904223u;
            return qsizetype((seed >> 8) % quint32(below));
        };
        for (int i = 0; i < 1000; ++i) {
            switch (i % 4) {
            case 0: {
                const qsizetype place = draw(model.size() + 1);
                list = list.inserted(place, -i);
                model.insert(place, -i);
                break;
            }
            case 1:
                list = list.appended(-i);
                model.append(-i);
                break;
            case 2: {
                const qsizetype from = draw(model.size());
                const qsizetype to = draw(model.size());
                list = list.moved(from, to);
                model.move(from, to);
                break;
            }
            case 3: {
                const qsizetype place = draw(model.size());
                list = list.removed(place);
                model.removeAt(place);
                break;
            }
            }
        }
        QCOMPARE(source->reads.load(), 0);
        QCOMPARE(list.size(), model.size());
        QVERIFY(list.toList() == model);
    }

    // Keeping one entry of a long list (a queue cleared but for the one playing) lets
    // go of the source the others came from.
    void keepingOnePartLetsGoOfTheRest()
    {
        auto source = std::make_shared<const Counting>(1000);
        const std::weak_ptr<const Counting> watched = source;
        LazyList<int> list = LazyList<int>(std::move(source)).inserted(500, -1).picked({3, 500, 7});
        const LazyList<int> kept = list.sliced(1, 1);
        list = {};
        QVERIFY(watched.expired());
        QCOMPARE(kept.toList(), QList<int>{-1});
    }

    // A queue of a million entries costs nothing per entry until it is picked in
    // another order, and only what is read is made.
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
