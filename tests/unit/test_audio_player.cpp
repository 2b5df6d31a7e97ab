/*
 * Tests the play order on its own, and then the audio player that steps through such an order,
 * over a fake engine. The usual course of a player test is to start an asynchronous call, make the
 * engine report what a real one would (loaded, playing, ended, failed), and then await the call or
 * look at what the engine was asked to do. Sources carry their first index as a tag, so an item
 * can be recognised after its index has changed. Orders are drawn from fixed seeds, which makes
 * each run repeat the last.
 */
#include "media/audio_player.h"
#include "media/play_order.h"

#include "fake_playback_engine.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <set>

namespace {

using RepeatMode = RepeatMode;
using ProcessingState = ProcessingState;

// The length the engine reports for a loaded item, unless a test needs a different one to see a
// change.
constexpr qint64 kLength = 180'000;

// Ties an address to a tag, so that a load seen by the engine tells which item it was for: tag 2
// gives a name ending in 2.mp3, which the failed load test looks for in the warning.
QUrl urlOf(int tag)
{
    return QUrl(QStringLiteral("https://example.org/audio/%1.mp3").arg(tag));
}

// Each source carries its original position as its tag, so a test can follow it.
QList<AudioSource> makeSources(int count)
{
    QList<AudioSource> sources;
    for (int i = 0; i < count; ++i)
        sources.append({urlOf(i), i});
    return sources;
}

// Reduces a sequence to its tags, so that two sequences can be compared as plain lists of numbers.
QList<int> tagsOf(const LazyList<AudioSource> &sources)
{
    QList<int> tags;
    for (const AudioSource &source : sources)
        tags.append(source.tag.toInt());
    return tags;
}

// The indices 0 to count - 1 in order; empty for a count of 0.
QList<int> range(int count)
{
    QList<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

// Sorts its own copy and compares it with the full range, so a repeated, absent or foreign index
// fails. For example {4, 0, 3, 1, 1} sorts to {0, 1, 1, 3, 4}, which is not {0, 1, 2, 3, 4}.
bool isPermutation(QList<int> indices, int count)
{
    std::sort(indices.begin(), indices.end());
    return indices == range(count);
}

// With shuffle on, each index's place in the play order is where the shuffled order
// holds it; none for an index outside the list.
bool placesMatchOrder(PlayOrder order)
{
    // The order is taken by value, so switching shuffle on here leaves the caller's order as it
    // was.
    order.setShuffleEnabled(true);
    for (int position = 0; position < order.count(); ++position) {
        // With {4, 0, 3, 1, 2}, for example, index 3 stands at position 2, so positionOf(3) has to
        // be 2.
        if (order.positionOf(order.shuffleIndices().at(position)) != position)
            return false;
    }
    return order.positionOf(-1) == -1 && order.positionOf(order.count()) == -1;
}

// A player with its fake engine, and the steps that bring both to a known state. The player owns
// the engine; the plain pointer beside it is how tests play the engine's part, and it is valid for
// as long as the player keeps the engine.
struct Rig
{
    Rig()
        : engine(new FakePlaybackEngine)
        , player(std::unique_ptr<PlaybackEngine>(engine))
    {
        // A fixed seed gives the same shuffled orders on each run, so a failure can be repeated.
        player.setRandomSeed(20240601);
    }

    // Loads `count` sources, lets the item at `index` finish loading and returns once
    // the player has taken it.
    void load(int count, int index = 0)
    {
        // The order of these steps matters: the call starts the load, the engine then reports it
        // finished, and the task is awaited last. Awaited first, it would wait for a report that
        // nobody gives.
        auto task = player.setAudioSources(makeSources(count), index);
        engine->finishLoading(kLength);
        awaitTask(std::move(task));
    }

    // Makes the item at `position` of the play order current and loaded.
    void goToPosition(int position)
    {
        // Positions count along the play order while seek() takes an index into the load order, so
        // with shuffle on the position is looked up first.
        const int index = player.shuffleModeEnabled() ? player.shuffleIndices().at(position) : position;
        awaitTask(player.seek(0, index));
        // The seek can be awaited before this because it does not wait for the load. If the item
        // was current already there may be no load to finish, hence the check.
        if (engine->state() == ProcessingState::Loading)
            engine->finishLoading(kLength);
    }

    // Translates a place in the play order to an index in the load order. If the shuffled order
    // begins with 3, position 0 gives 3; with shuffle off it gives 0.
    int indexAtPosition(int position) const
    {
        return player.shuffleModeEnabled() ? player.shuffleIndices().at(position) : position;
    }

    // Declared before the player because members are initialised in this order, and the player is
    // built from this pointer.
    FakePlaybackEngine *engine;
    AudioPlayer player;
};

} // namespace

class TestAudioPlayer : public QObject
{
    Q_OBJECT

public:
    // What moves the player in the stepping table. The first two are calls on the player, while
    // EndOfItem is a report from the engine.
    enum class Action { Next, Previous, EndOfItem };
    Q_ENUM(Action)
    enum class Outcome { MovesTo, Stays, Restarts, Completes };
    // MovesTo loads another item from its beginning; Stays touches neither item nor position;
    // Restarts seeks the loaded item to 0 without loading it again; Completes keeps the last item
    // current but no longer wants the engine to play.
    Q_ENUM(Outcome)

private slots:
    // A first of -1 means that no item is asked to lead the order.
    void playOrderReshuffle_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::newRow("no items") << 0 << -1;
        QTest::newRow("one item") << 1 << 0;
        QTest::newRow("two items, led by the second") << 2 << 1;
        QTest::newRow("ten items, led by the fifth") << 10 << 4;
    }

    // Runs two orders with the same seed side by side. Each round checks that the new order is
    // complete, that the lookup by index agrees with it and that the lead comes first.
    void playOrderReshuffle()
    {
        QFETCH(int, count);
        QFETCH(int, first);
        const std::optional<int> lead = first >= 0 ? std::optional<int>(first) : std::nullopt;

        PlayOrder order;
        order.setRandomSeed(1);
        order.reset(count, lead);
        PlayOrder twin;
        twin.setRandomSeed(1);
        twin.reset(count, lead);

        // Collects the different orders drawn over the rounds; a set keeps one copy of equal
        // lists.
        std::set<QList<int>> drawn;
        for (int round = 0; round < 8; ++round) {
            const QList<int> before = order.shuffleIndices();
            order.reshuffle(lead);
            twin.reshuffle(lead);
            const QList<int> after = order.shuffleIndices();
            QVERIFY(isPermutation(after, count));
            QVERIFY(placesMatchOrder(order));
            if (lead)
                QCOMPARE(after.first(), *lead);
            // Nothing can be rearranged among fewer than two items, so the order has to stay as it
            // was.
            if (count < 2)
                QCOMPARE(after, before);
            // The same seed draws the same orders.
            QCOMPARE(twin.shuffleIndices(), after);
            drawn.insert(after);
        }
        // Checked for ten items alone. Two items led by the second can stand in one way, {1, 0},
        // whereas nine items behind a fixed lead can stand in 362,880 ways, so eight equal draws
        // would mean that nothing is shuffled.
        if (count == 10)
            QVERIFY2(drawn.size() > 1, "every reshuffle drew the same order");
    }

    // Removing an index has to close the gap in the load order without disturbing the shuffled
    // order of the others. The second half replaces the shuffled order outright, once with a valid
    // list and once with an invalid one.
    void playOrderRemoveKeepsOrderOfTheRest()
    {
        PlayOrder order;
        order.setRandomSeed(3);
        order.reset(6, 2);
        QList<int> expected;
        for (int index : order.shuffleIndices()) {
            // Indices above the removed one move down by one. A shuffled order {2, 5, 3, 0, 4, 1}
            // would become {2, 4, 0, 3, 1}.
            if (index != 3)
                expected.append(index > 3 ? index - 1 : index);
        }
        order.remove(3);
        QCOMPARE(order.shuffleIndices(), expected);
        QVERIFY(isPermutation(order.shuffleIndices(), 5));
        QVERIFY(placesMatchOrder(order));

        QVERIFY(order.setShuffled({4, 0, 3, 1, 2}));
        QVERIFY(placesMatchOrder(order));
        // Index 1 appears twice and 2 is absent, so the list is refused, and the order set just
        // before has to survive whole.
        QVERIFY(!order.setShuffled({4, 0, 3, 1, 1}));
        QCOMPARE(order.shuffleIndices(), QList<int>({4, 0, 3, 1, 2}));
        QVERIFY(placesMatchOrder(order));
    }

    // Every edit keeps the load order and the shuffled order what the same edit of
    // two plain lists would make them, and each index's shuffled place true.
    void playOrderEditsKeepBothOrders_data()
    {
        QTest::addColumn<QString>("steps");
        // i<index>,<shuffled position>: put in; l<from>,<to>: moved in load order;
        // s<from>,<to>: moved in the shuffled order; r<index>: taken out.
        QTest::newRow("put in at both ends and between") << "i0,0 i7,7 i3,1 i4,8";
        // Moves go both up and down, because the entries between the two places shift in opposite
        // directions.
        QTest::newRow("moved in load order") << "l0,5 l5,0 l2,3 l5,1";
        QTest::newRow("moved in the shuffled order") << "s0,5 s5,0 s1,4 s4,2";
        // Each step counts on the length left by those before it. The first insertion makes seven
        // entries, so l0,6 reaches the last; r4 brings them back to six, so i6,6 appends.
        QTest::newRow("everything, one after another") << "i2,3 s3,0 l0,6 r4 i6,6 s6,1 l3,2 r0";
    }

    // Repeats each step on two plain lists that hold identities instead of indices, then
    // translates the real shuffled order into identities and compares. This way an index that was
    // not renumbered shows up as the wrong entry.
    void playOrderEditsKeepBothOrders()
    {
        QFETCH(QString, steps);
        PlayOrder order;
        order.setRandomSeed(5);
        order.reset(6, 2);
        QList<int> loadOrder = range(6); // what stands at each index, by its first index
        // Before the first edit each index is its own identity, so the drawn order can be taken
        // over as it is.
        QList<int> shuffled = order.shuffleIndices();
        // Identities for inserted entries start well above the first six, so the two cannot be
        // confused.
        int fresh = 100;
        for (const QString &step : steps.split(u' ')) {
            const QStringList numbers = step.mid(1).split(u',');
            const int a = numbers.value(0).toInt();
            // A removal has one number; value(1) then gives an empty string and b becomes 0, which
            // that case does not use.
            const int b = numbers.value(1).toInt();
            const quint64 revision = order.revision();
            switch (step.at(0).toLatin1()) {
            case 'i':
                order.insert(a, b);
                loadOrder.insert(a, fresh);
                // The number is raised here, after the second use, so both lists receive the same
                // identity.
                shuffled.insert(b, fresh++);
                break;
            case 'l':
                order.moveIndex(a, b);
                loadOrder.move(a, b);
                break;
            case 's':
                order.moveShuffled(a, b);
                shuffled.move(a, b);
                break;
            case 'r':
                order.remove(a);
                // The index is good for the load order alone. takeAt() gives the identity that
                // stood there, and the shuffled list is searched for that.
                shuffled.removeOne(loadOrder.takeAt(a));
                break;
            }
            // Insertions, removals and moves in the shuffled order must each change the revision.
            // A move in the load order passes either way.
            QVERIFY2(order.revision() != revision || step.at(0) == u'l', qPrintable(step));
            QList<int> shuffledNow;
            // Looks up what stands at each shuffled index. After i0,0 the load order begins with
            // 100, so a shuffled index of 0 reads as 100.
            for (int index : order.shuffleIndices())
                shuffledNow.append(loadOrder.at(index));
            QVERIFY2(shuffledNow == shuffled, qPrintable(step));
            QVERIFY(isPermutation(order.shuffleIndices(), order.count()));
            QVERIFY(placesMatchOrder(order));
        }
    }

    // An item put in to play next plays next, shuffle on or off, and still does once
    // shuffle is switched, by a fresh order too (as the handler switches it on).
    void playNextStaysNextWhenShuffleIsSwitched_data()
    {
        // Tells which mode the items are put in under; the test then switches to the other.
        QTest::addColumn<bool>("shuffleFirst");
        QTest::newRow("put in in order, then shuffled") << false;
        QTest::newRow("put in shuffled, then in order") << true;
    }

    // Puts two items in behind the current one, then follows the chain from it after each change
    // of mode or order. The promise to play them next belongs to the items, so it has to outlast a
    // switch and a new draw.
    void playNextStaysNextWhenShuffleIsSwitched()
    {
        QFETCH(bool, shuffleFirst);
        Rig rig;
        awaitTask(rig.player.setShuffleModeEnabled(shuffleFirst));
        rig.load(6, 3);
        rig.goToPosition(2);
        // Kept as an index but compared with a tag further down. The two are equal here, because
        // nothing has been put in yet.
        const int current = *rig.player.currentIndex();
        const auto nextAfter = [&rig](int index) { return rig.player.sequence().at(*rig.player.nextInOrder(index, false)).tag.toInt(); };
        const auto playNext = [&rig](int tag) {
            // The place is counted along the play order, so one past the current item means next
            // in either mode.
            const int position = rig.player.playPosition(*rig.player.currentIndex()) + 1;
            awaitTask(rig.player.insertAudioSource(position, {urlOf(tag), tag}));
        };
        playNext(100);
        playNext(101); // the last put in plays first
        // The insertions may shift the current index, so the item is recognised by its tag.
        QCOMPARE(rig.player.sequence().at(*rig.player.currentIndex()).tag.toInt(), current);
        // Follows two links from the current item, which must read 101 and then 100. The text
        // passed in names the stage in a failure.
        const auto check = [&](const char *when) {
            const int index = *rig.player.currentIndex();
            QVERIFY2(nextAfter(index) == 101, when);
            QVERIFY2(nextAfter(*rig.player.nextInOrder(index, false)) == 100, when);
        };
        check("at first");
        awaitTask(rig.player.setShuffleModeEnabled(!shuffleFirst));
        check("switched");
        // In one row shuffle is already on when the order is drawn, in the other it is still off
        // and comes on afterwards. Both have to keep the two items next.
        awaitTask(rig.player.shuffle());
        awaitTask(rig.player.setShuffleModeEnabled(true));
        check("a fresh order");
        // Once the first of them plays, the other is still next; once past, a fresh
        // order owes them nothing.
        awaitTask(rig.player.seekToNext());
        QCOMPARE(rig.player.sequence().at(*rig.player.currentIndex()).tag.toInt(), 101);
        // 101 is now the current item and leads the new order, so 100 has to come straight after
        // it.
        awaitTask(rig.player.shuffle());
        QCOMPARE(nextAfter(*rig.player.currentIndex()), 100);
        // Six loaded items and two put in.
        QVERIFY(isPermutation(rig.player.shuffleIndices(), 8));
    }

    // An edit of the list changes places only: the current item is neither loaded
    // again nor left, and the current index follows it.
    void editsLeaveTheCurrentItemAsItIs_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("from"); // positions in play order
        QTest::addColumn<int>("to");
        // The current item stands at position 2 before the edit, so the expected number shows how
        // far the edit pushed it.
        QTest::addColumn<int>("currentPositionAfter");
        for (bool shuffle : {false, true}) {
            const char *order = shuffle ? "shuffled" : "in order";
            // Names the row and fills in the shuffle column, then returns the row so that the
            // lines below can append the other columns.
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", order, name) << shuffle; };
            // An entry put in at 0 pushes the current item from 2 to 3, while one put in at 3
            // lands behind it and leaves it at 2.
            row("put in before") << "insert" << 0 << 0 << 3;
            row("put in after") << "insert" << 3 << 0 << 2;
            row("appended") << "insert" << 5 << 0 << 2;
            // Moving position 4 to 0 carries an entry from behind the current item to before it,
            // so that becomes 3.
            row("one moved over it") << "move" << 4 << 0 << 3;
            row("it moved") << "move" << 2 << 4 << 4;
            row("the rest taken out") << "clear" << 0 << 0 << 0;
        }
    }

    // Notes the item and the engine's load count while playing, makes one edit and checks that the
    // engine heard nothing of it: no load, no item left, still ready and still asked to play.
    void editsLeaveTheCurrentItemAsItIs()
    {
        QFETCH(bool, shuffle);
        QFETCH(QString, edit);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, currentPositionAfter);
        Rig rig;
        awaitTask(rig.player.setShuffleModeEnabled(shuffle));
        rig.load(5, 1);
        rig.goToPosition(2);
        awaitTask(rig.player.play());
        const int tag = rig.player.sequence().at(*rig.player.currentIndex()).tag.toInt();
        // Kept for the last check, which applies to a move with shuffle on.
        const QList<int> loadOrderBefore = tagsOf(rig.player.sequence());
        const qsizetype loads = rig.engine->loads.size();
        int left = 0;
        // Connected after the setup, so that going to the starting position is not counted.
        connect(&rig.player, &AudioPlayer::itemLeft, this, [&left] { ++left; });

        if (edit == u"insert")
            awaitTask(rig.player.insertAudioSource(from, {urlOf(9), 9}));
        else if (edit == u"move")
            awaitTask(rig.player.moveAudioSource(from, to));
        else
            awaitTask(rig.player.removeAllButCurrent());

        QCOMPARE(rig.player.sequence().at(*rig.player.currentIndex()).tag.toInt(), tag);
        QCOMPARE(rig.player.playPosition(*rig.player.currentIndex()), currentPositionAfter);
        QCOMPARE(rig.engine->loads.size(), loads);
        QCOMPARE(left, 0);
        QCOMPARE(rig.player.processingState(), ProcessingState::Ready);
        QVERIFY(rig.engine->wantsPlaying());
        // The shuffled order has to stay complete with shuffle off too, since it may be switched
        // on later.
        QVERIFY(isPermutation(rig.player.shuffleIndices(), int(rig.player.sequence().size())));
        if (shuffle && edit == u"move")
            QCOMPARE(tagsOf(rig.player.sequence()), loadOrderBefore); // the shuffled order alone
    }

    // Each row is a start, an action and an outcome, given in positions along the play order. That
    // lets the same expectations serve both modes, since the test turns positions into indices
    // itself.
    void stepping_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<int>("count");
        QTest::addColumn<RepeatMode>("loop");
        QTest::addColumn<int>("start"); // position in play order
        QTest::addColumn<Action>("action");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("target"); // position in play order for MovesTo

        using A = Action;
        using O = Outcome;
        for (bool shuffle : {false, true}) {
            const char *order = shuffle ? "shuffled" : "in order";
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", order, name) << shuffle; };
            row("off, next from the middle") << 5 << RepeatMode::None << 2 << A::Next << O::MovesTo << 3;
            // With repeat off the list has firm ends: a step past the last or before the first
            // does nothing, and the item plays on where it is.
            row("off, next from the last") << 5 << RepeatMode::None << 4 << A::Next << O::Stays << 4;
            row("off, previous from the middle") << 5 << RepeatMode::None << 2 << A::Previous << O::MovesTo << 1;
            row("off, previous from the first") << 5 << RepeatMode::None << 0 << A::Previous << O::Stays << 0;
            row("all, next from the last wraps") << 5 << RepeatMode::All << 4 << A::Next << O::MovesTo << 0;
            row("all, previous from the first wraps") << 5 << RepeatMode::All << 0 << A::Previous << O::MovesTo << 4;
            // The wrap lands on the same item, which is already loaded, so it is rewound and not
            // loaded again.
            row("all, next with one item restarts it") << 1 << RepeatMode::All << 0 << A::Next << O::Restarts << 0;
            // Both steps are tried at the ends of the list, where repeat off would leave the item
            // alone. Under One it starts again instead.
            row("one, next from the last restarts") << 5 << RepeatMode::One << 4 << A::Next << O::Restarts << 4;
            row("one, previous from the first restarts") << 5 << RepeatMode::One << 0 << A::Previous << O::Restarts << 0;
            row("off, end of a middle item plays the next") << 5 << RepeatMode::None << 2 << A::EndOfItem << O::MovesTo << 3;
            // An item's end differs from a call to go on: past the last item the player becomes
            // Completed, where a next would change nothing.
            row("off, end of the last item completes") << 5 << RepeatMode::None << 4 << A::EndOfItem << O::Completes << 4;
            row("all, end of the last item wraps") << 5 << RepeatMode::All << 4 << A::EndOfItem << O::MovesTo << 0;
            row("one, end of an item restarts it") << 5 << RepeatMode::One << 2 << A::EndOfItem << O::Restarts << 2;
        }
    }

    // Brings the player to the start position, playing and some way into the item, performs the
    // action and compares the engine's loads and seeks with those counted just before.
    void stepping()
    {
        QFETCH(bool, shuffle);
        QFETCH(int, count);
        QFETCH(RepeatMode, loop);
        QFETCH(int, start);
        QFETCH(Action, action);
        QFETCH(Outcome, outcome);
        QFETCH(int, target);

        Rig rig;
        awaitTask(rig.player.setShuffleModeEnabled(shuffle));
        rig.load(count);
        awaitTask(rig.player.setLoopMode(loop));
        rig.goToPosition(start);
        auto playing = rig.player.play();
        awaitTask(std::move(playing));
        // A position other than 0 is what tells an item left alone from one that was restarted.
        rig.engine->setPosition(30'000);

        const int startIndex = rig.indexAtPosition(start);
        // Counted after the setup, which loads and seeks for itself.
        const qsizetype loadsBefore = rig.engine->loads.size();
        const qsizetype seeksBefore = rig.engine->seeks.size();
        switch (action) {
        case Action::Next:
            awaitTask(rig.player.seekToNext());
            break;
        case Action::Previous:
            awaitTask(rig.player.seekToPrevious());
            break;
        case Action::EndOfItem:
            // There is no task to await; the player has to react inside the engine's report.
            rig.engine->reachEnd();
            break;
        }

        // Holds for all four outcomes. Even when the list completes the player still counts as
        // playing, although the engine is no longer asked to.
        QVERIFY(rig.player.playing());
        switch (outcome) {
        case Outcome::MovesTo: {
            const int index = rig.indexAtPosition(target);
            QCOMPARE(rig.player.currentIndex(), index);
            QCOMPARE(rig.engine->loads.size(), loadsBefore + 1);
            // The load starts from 0, so the 30'000 reached in the item before must not be carried
            // over.
            QCOMPARE(rig.engine->loads.last(), (FakePlaybackEngine::Load{urlOf(index), 0}));
            // The fake engine finishes a load when told to, so the new item is still loading here.
            QCOMPARE(rig.player.processingState(), ProcessingState::Loading);
            QVERIFY(rig.engine->wantsPlaying());
            break;
        }
        case Outcome::Stays:
            QCOMPARE(rig.player.currentIndex(), startIndex);
            QCOMPARE(rig.engine->loads.size(), loadsBefore);
            QCOMPARE(rig.engine->seeks.size(), seeksBefore);
            QCOMPARE(rig.player.position(), 30'000);
            break;
        case Outcome::Restarts:
            QCOMPARE(rig.player.currentIndex(), startIndex);
            QCOMPARE(rig.engine->loads.size(), loadsBefore);
            // Exactly one seek and no load: the item already in the engine is reused.
            QCOMPARE(rig.engine->seeks.size(), seeksBefore + 1);
            QCOMPARE(rig.player.position(), 0);
            QCOMPARE(rig.player.processingState(), ProcessingState::Ready);
            QVERIFY(rig.engine->wantsPlaying());
            break;
        case Outcome::Completes:
            QCOMPARE(rig.player.currentIndex(), startIndex);
            QCOMPARE(rig.engine->loads.size(), loadsBefore);
            QCOMPARE(rig.player.processingState(), ProcessingState::Completed);
            QVERIFY(!rig.engine->wantsPlaying());
            // A seek brings the finished item back, as the hub does to rewind it.
            awaitTask(rig.player.seek(0));
            QCOMPARE(rig.player.processingState(), ProcessingState::Ready);
            QCOMPARE(rig.player.position(), 0);
            break;
        }
    }

    // Walks the list with next and compares the items met with the order drawn at the start, which
    // must not be drawn again on the way.
    void nextWalksTheShuffledOrderOnce()
    {
        Rig rig;
        awaitTask(rig.player.setShuffleModeEnabled(true));
        rig.load(6, 3);
        const QList<int> order = rig.player.shuffleIndices();
        QCOMPARE(order.first(), 3);
        // Tags equal indices in a freshly loaded list, so the sequence as played, read by its
        // tags, is the shuffled order itself.
        QCOMPARE(tagsOf(rig.player.effectiveSequence()), order);

        QList<int> visited{*rig.player.currentIndex()};
        // Five steps reach the last of six items; the sixth has nowhere to go with repeat off.
        for (int i = 0; i < 6; ++i) {
            awaitTask(rig.player.seekToNext());
            // A step that stayed in place adds nothing, so the sixth leaves the list of visited
            // items as it is.
            if (rig.player.currentIndex() != visited.last())
                visited.append(*rig.player.currentIndex());
        }
        QCOMPARE(visited, order);
    }

    void shuffleLeadsWithTheCurrentItem_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::newRow("empty list") << 0 << -1;
        QTest::newRow("one item") << 1 << 0;
        QTest::newRow("ten items, at the seventh") << 10 << 6;
    }

    // Draws a new order several times and checks that the current item leads it. Shuffle mode
    // stays off throughout, as drawing an order does not depend on it.
    void shuffleLeadsWithTheCurrentItem()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        Rig rig;
        if (count > 0) {
            rig.load(count);
            rig.goToPosition(current);
        } else {
            // An empty list has nothing to load, so the call ends without a report from the
            // engine.
            awaitTask(rig.player.setAudioSources({}));
        }
        for (int round = 0; round < 4; ++round) {
            const QList<int> before = rig.player.shuffleIndices();
            awaitTask(rig.player.shuffle());
            const QList<int> after = rig.player.shuffleIndices();
            QVERIFY(isPermutation(after, count));
            if (count < 2)
                QCOMPARE(after, before);
            else
                QCOMPARE(after.first(), current);
        }
    }

    // The names are plain labels that the test turns into calls; seekToIndex stands for a seek
    // with an index.
    void sequenceStateIsSentInsideTheCall_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *operation : {"setLoopMode", "setShuffleModeEnabled", "shuffle", "removeAudioSourceAt",
                                      "setAudioSources", "seekToNext", "seekToIndex", "insertAudioSource",
                                      "moveAudioSource", "removeAllButCurrent"})
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }

    // Listeners rely on the state being sent before a call returns. The tasks are therefore not
    // awaited, as that could run the event loop and hide a state sent late.
    void sequenceStateIsSentInsideTheCall()
    {
        QFETCH(QString, operation);
        Rig rig;
        rig.load(4);
        QList<AudioPlayer::SequenceState> states;
        // Connected after the load, so whatever is collected comes from the operation under test.
        connect(&rig.player, &AudioPlayer::sequenceStateChanged, this,
                [&states](const AudioPlayer::SequenceState &state) { states.append(state); });

        if (operation == u"setLoopMode")
            rig.player.setLoopMode(RepeatMode::All);
        else if (operation == u"setShuffleModeEnabled")
            rig.player.setShuffleModeEnabled(true);
        else if (operation == u"shuffle")
            rig.player.shuffle();
        else if (operation == u"removeAudioSourceAt")
            rig.player.removeAudioSourceAt(2);
        else if (operation == u"setAudioSources")
            rig.player.setAudioSources(makeSources(2), 1);
        else if (operation == u"seekToNext")
            rig.player.seekToNext();
        else if (operation == u"seekToIndex")
            rig.player.seek(0, 3);
        else if (operation == u"insertAudioSource")
            rig.player.insertAudioSource(0, {urlOf(9), 9});
        else if (operation == u"moveAudioSource")
            rig.player.moveAudioSource(3, 0);
        else if (operation == u"removeAllButCurrent")
            rig.player.removeAllButCurrent();

        // No event loop has run: the state must already have been sent, and sent as it is now.
        QVERIFY(!states.isEmpty());
        // One operation may send several states; the last has to agree with the player as it
        // stands now.
        const AudioPlayer::SequenceState &last = states.last();
        QCOMPARE(tagsOf(last.sequence), tagsOf(rig.player.sequence()));
        QCOMPARE(last.shuffleIndices, rig.player.shuffleIndices());
        QCOMPARE(last.shuffleModeEnabled, rig.player.shuffleModeEnabled());
        QCOMPARE(last.loopMode, rig.player.loopMode());
        QCOMPARE(last.currentIndex, rig.player.currentIndex());
        QCOMPARE(tagsOf(last.effectiveSequence()), tagsOf(rig.player.effectiveSequence()));
    }

    // Writes both signals into one log in the order they arrive, then checks the log for pairs. A
    // listener to the sequence state can thus count on hearing it after each playback event.
    void everyPlaybackEventBringsTheSequenceState()
    {
        Rig rig;
        QStringList log;
        connect(&rig.player, &AudioPlayer::playbackEvent, this, [&](const AudioPlayer::PlaybackEvent &event) {
            // The event must already agree with the player while it is being delivered. A failure
            // here leaves the lambda and not the test, but it still marks the test as failed.
            QCOMPARE(event.currentIndex, rig.player.currentIndex());
            log.append(QStringLiteral("event %1").arg(event.currentIndex.value_or(-1)));
        });
        connect(&rig.player, &AudioPlayer::sequenceStateChanged, this, [&](const AudioPlayer::SequenceState &state) {
            log.append(QStringLiteral("state %1").arg(state.currentIndex.value_or(-1)));
        });

        // Each step is taken without running the event loop and must be heard inside it.
        const QList<std::function<void()>> steps{
            [&] { rig.player.setAudioSources(makeSources(3), 1); },
            [&] { rig.engine->finishLoading(kLength); },
            [&] { rig.engine->setState(ProcessingState::Buffering); },
            [&] { rig.engine->setBuffered(60'000); },
            [&] { rig.player.play(); },
            [&] { rig.engine->reachEnd(); },
            [&] { rig.player.pause(); },
        };
        for (const auto &step : steps) {
            // Comparing the length of the log around the step proves that the step itself was
            // heard.
            const qsizetype before = log.size();
            step();
            QVERIFY(log.size() > before);
        }

        for (qsizetype i = 0; i < log.size(); ++i) {
            if (!log.at(i).startsWith(u"event"))
                continue;
            QVERIFY2(i + 1 < log.size(), "the last event brought no sequence state");
            // The entry after an event must be the state with the same index, so "event 1" has to
            // be followed by "state 1".
            QCOMPARE(log.at(i + 1), QString(log.at(i)).replace(QStringLiteral("event"), QStringLiteral("state")));
        }
        // The list started at index 1, and the end of that item moved the player on to 2.
        QCOMPARE(log.last(), QStringLiteral("state 2"));
    }

    // Collects the reports over a chain of loads. Each part builds on the item and length left by
    // the one before, so the expected list keeps growing.
    void durationIsReportedLaterAndOncePerChange()
    {
        Rig rig;
        QList<qint64> reports; // -1 for none
        connect(&rig.player, &AudioPlayer::durationChanged, this,
                [&reports](std::optional<qint64> d) { reports.append(d.value_or(-1)); });
        // Runs the event loop, which is where the queued reports are delivered.
        auto settle = [] { QCoreApplication::processEvents(); };

        rig.player.setAudioSources(makeSources(3), 0);
        rig.engine->finishLoading(kLength);
        QVERIFY2(reports.isEmpty(), "a duration was delivered inside the engine's report");
        settle();
        QCOMPARE(reports, (QList<qint64>{kLength}));

        // The same length again is not a change.
        rig.engine->finishLoading(kLength);
        settle();
        QCOMPARE(reports.size(), 1);

        // Another item of the same length: none while it loads, then the length.
        rig.player.seekToNext();
        // The change of item has not been reported yet either, as the loop has not run since.
        QCOMPARE(reports.size(), 1);
        settle();
        rig.engine->finishLoading(kLength);
        settle();
        QCOMPARE(reports, (QList<qint64>{kLength, -1, kLength}));

        // Restarting the same item is no change of item.
        rig.player.setLoopMode(RepeatMode::One);
        // With repeat One the end of the item rewinds it; the length still stands and is not sent
        // again.
        rig.engine->reachEnd();
        settle();
        QCOMPARE(reports.size(), 3);

        // A new list at the same index is a new item.
        rig.player.setAudioSources(makeSources(3), 1);
        rig.engine->finishLoading(90'000);
        settle();
        // The loop did not run between the new list and its length, yet both changes arrive: none
        // first, then the 90'000.
        QCOMPARE(reports, (QList<qint64>{kLength, -1, kLength, -1, 90'000}));

        // An item without a length (a live stream) reports none and stays so.
        rig.player.seek(0, 2);
        rig.engine->finishLoading(std::nullopt);
        settle();
        // One -1 and not two, since having no length while loading and having none afterwards is
        // the same value.
        QCOMPARE(reports, (QList<qint64>{kLength, -1, kLength, -1, 90'000, -1}));
    }

    // Checks that the start index reaches the engine directly, without loading the first item on
    // the way, and that play() may be called while the load is still under way.
    void loadAtTheFifthOfTenPlaysTheFifth()
    {
        Rig rig;
        auto loading = rig.player.setAudioSources(makeSources(10), 4);
        // The load is requested inside the call, before the task is awaited.
        QCOMPARE(rig.engine->loads, (QList<FakePlaybackEngine::Load>{{urlOf(4), 0}}));
        QCOMPARE(rig.player.currentIndex(), 4);
        QCOMPARE(rig.player.processingState(), ProcessingState::Loading);
        QCOMPARE(tagsOf(rig.player.sequence()), range(10));

        auto playing = rig.player.play();
        rig.engine->finishLoading(kLength);
        awaitTask(std::move(loading));
        awaitTask(std::move(playing));
        QCOMPARE(rig.player.processingState(), ProcessingState::Ready);
        QVERIFY(rig.player.playing());
        // play() joined the load under way instead of starting one of its own.
        QCOMPARE(rig.engine->loads.size(), 1);
    }

    // The two columns cover what play() waits for: the item being loaded, and the engine
    // confirming that it plays.
    void playCompletesOnceTheEnginePlays_data()
    {
        QTest::addColumn<bool>("loadedFirst");
        QTest::addColumn<bool>("engineSlow");
        QTest::newRow("loaded, engine confirms at once") << true << false;
        QTest::newRow("loaded, engine confirms later") << true << true;
        QTest::newRow("still loading") << false << false;
        QTest::newRow("still loading, engine confirms later") << false << true;
    }

    // Separates playing(), which is true as soon as play() is called, from the task, which ends
    // once the engine really plays.
    void playCompletesOnceTheEnginePlays()
    {
        QFETCH(bool, loadedFirst);
        QFETCH(bool, engineSlow);
        Rig rig;
        // While this is set the engine takes the order to play but does not confirm it until
        // confirmPlaying().
        rig.engine->holdPlayingReports = engineSlow;
        auto loading = rig.player.setAudioSources(makeSources(3), 0);
        if (loadedFirst)
            rig.engine->finishLoading(kLength);

        auto playing = rig.player.play();
        QVERIFY(rig.player.playing());
        QVERIFY(rig.engine->wantsPlaying());
        QCoreApplication::processEvents();
        // Ready here in one row out of four, where the item was loaded and the engine confirmed at
        // once.
        QCOMPARE(playing.isReady(), loadedFirst && !engineSlow);

        if (!loadedFirst) {
            rig.engine->finishLoading(kLength);
            QCoreApplication::processEvents();
            // With the load finished, the engine's confirmation is all that can still hold the
            // task back.
            QCOMPARE(playing.isReady(), !engineSlow);
        }
        if (engineSlow) {
            rig.engine->confirmPlaying();
            QTRY_VERIFY(playing.isReady());
        }
        awaitTask(std::move(playing));
        // Awaiting also brings out an error that the task may have ended with.
        awaitTask(std::move(loading));
    }

    // A failure has to reach both calls that are waiting on the load, the one that started it and
    // play(), and leave the player on the same item so that it can be tried again.
    void failedLoadFailsWaitingCallsAndGoesIdle()
    {
        Rig rig;
        auto loading = rig.player.setAudioSources(makeSources(3), 2);
        auto playing = rig.player.play();
        // The warning has to name the address as well as the engine's reason.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("2\\.mp3.*404 Not Found")));
        rig.engine->fail(QStringLiteral("404 Not Found"));

        QCOMPARE(rig.player.processingState(), ProcessingState::Idle);
        QVERIFY(!rig.player.playing());
        QCOMPARE(rig.player.currentIndex(), 2);
        QVERIFY_THROWS_EXCEPTION(AudioPlayerError, awaitTask(std::move(loading)));
        QVERIFY_THROWS_EXCEPTION(AudioPlayerError, awaitTask(std::move(playing)));

        // Playing again tries the item once more.
        auto retry = rig.player.play();
        // The failed attempt and this one.
        QCOMPARE(rig.engine->loads.size(), 2);
        QCOMPARE(rig.engine->loads.last().url, urlOf(2));
        rig.engine->finishLoading(kLength);
        awaitTask(std::move(retry));
    }

    // A new list leaves the wish to play standing, so play() goes on waiting; stop and dispose
    // withdraw it, so play() ends.
    void overtakenCalls_data()
    {
        QTest::addColumn<QString>("overtaker");
        QTest::addColumn<bool>("playWaitsOn");
        QTest::newRow("a new list") << QStringLiteral("setAudioSources") << true;
        QTest::newRow("stop") << QStringLiteral("stop") << false;
        QTest::newRow("dispose") << QStringLiteral("dispose") << false;
    }

    // Two calls are left waiting on a load that never finishes, then a third overtakes them. The
    // load always ends as interrupted, while the fate of play() depends on the overtaker.
    void overtakenCalls()
    {
        QFETCH(QString, overtaker);
        QFETCH(bool, playWaitsOn);
        Rig rig;
        auto loading = rig.player.setAudioSources(makeSources(3), 0);
        auto playing = rig.player.play();

        if (overtaker == u"setAudioSources")
            rig.player.setAudioSources(makeSources(2), 1);
        else if (overtaker == u"stop")
            rig.player.stop();
        else
            rig.player.dispose();

        QTRY_VERIFY(loading.isReady());
        QVERIFY_THROWS_EXCEPTION(AudioPlayerInterrupted, awaitTask(std::move(loading)));
        QCOMPARE(playing.isReady(), !playWaitsOn);
        if (playWaitsOn) {
            // play() carries over to the new list and ends once that plays.
            rig.engine->finishLoading(kLength);
            QTRY_VERIFY(playing.isReady());
            // The address belongs to the second list, which started at index 1.
            QCOMPARE(rig.engine->loads.last().url, urlOf(1));
        }
        // Unlike the load, play() ends without an exception, even when stop or dispose cut it
        // short.
        awaitTask(std::move(playing));
    }

    // Tags show which item is current after the removal, where the index alone could mislead:
    // taking out 0 with 2 current leaves tag 2 playing at index 1.
    void removeAt_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QList<int>>("tagsAfter");
        QTest::addColumn<int>("currentTagAfter"); // -1: no current item
        QTest::addColumn<int>("loadedTag");       // -1: nothing new is loaded

        QTest::newRow("before the current") << 4 << 2 << 0 << QList<int>{1, 2, 3} << 2 << -1;
        QTest::newRow("after the current") << 4 << 1 << 3 << QList<int>{0, 1, 2} << 1 << -1;
        // The item behind slides into the freed index 1, so tag 2 becomes current and has to be
        // loaded.
        QTest::newRow("the current moves on") << 4 << 1 << 1 << QList<int>{0, 2, 3} << 2 << 2;
        // Nothing follows the last item, so the player goes to the first, although repeat is not
        // switched on.
        QTest::newRow("the current last wraps") << 4 << 3 << 3 << QList<int>{0, 1, 2} << 0 << 0;
        QTest::newRow("the only item") << 1 << 0 << 0 << QList<int>{} << -1 << -1;
        // The highest index in a list of three is 2, so 3 is refused with a warning and nothing
        // changes.
        QTest::newRow("outside the list") << 3 << 1 << 3 << QList<int>{0, 1, 2} << 1 << -1;
    }

    void removeAt()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(QList<int>, tagsAfter);
        QFETCH(int, currentTagAfter);
        QFETCH(int, loadedTag);

        Rig rig;
        rig.load(count, current);
        awaitTask(rig.player.play());
        const qsizetype loadsBefore = rig.engine->loads.size();
        // Expected for the refused row alone, because an expected message that does not come fails
        // the test.
        if (removed >= count)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("remove")));
        awaitTask(rig.player.removeAudioSourceAt(removed));

        QCOMPARE(tagsOf(rig.player.sequence()), tagsAfter);
        QVERIFY(isPermutation(rig.player.shuffleIndices(), int(tagsAfter.size())));
        const std::optional<int> index = rig.player.currentIndex();
        QCOMPARE(index ? rig.player.sequence().at(*index).tag.toInt() : -1, currentTagAfter);
        // Removing the current item loads its successor and plays on; the other rows must not
        // disturb the engine.
        if (loadedTag >= 0) {
            QCOMPARE(rig.engine->loads.size(), loadsBefore + 1);
            QCOMPARE(rig.engine->loads.last().url, urlOf(loadedTag));
            QVERIFY(rig.player.playing());
        } else {
            QCOMPARE(rig.engine->loads.size(), loadsBefore);
        }
        // With its only item gone the player has nothing to hold, so the engine is stopped too.
        if (tagsAfter.isEmpty()) {
            QCOMPARE(rig.player.processingState(), ProcessingState::Idle);
            QCOMPARE(rig.engine->stopCalls, 1);
        }
    }

    // Stopping lets go of the loaded item but keeps the index and position, from which a later
    // play() loads it again.
    void stopKeepsThePlaceAndPlayLoadsItAgain()
    {
        Rig rig;
        rig.load(3, 1);
        awaitTask(rig.player.play());
        rig.engine->setPosition(42'000);

        awaitTask(rig.player.stop());
        QCOMPARE(rig.engine->stopCalls, 1);
        QVERIFY(!rig.player.playing());
        QCOMPARE(rig.player.processingState(), ProcessingState::Idle);
        QCOMPARE(rig.player.currentIndex(), 1);
        QCOMPARE(rig.player.position(), 42'000);

        // A seek while stopped only moves the place to start from.
        awaitTask(rig.player.seek(5'000));
        // With nothing loaded there is nothing for the engine to seek in; the player just
        // remembers the place.
        QVERIFY(rig.engine->seeks.isEmpty());
        QCOMPARE(rig.player.position(), 5'000);

        auto playing = rig.player.play();
        // The load begins at the place set while stopped, not at the 42'000 where playing ended.
        QCOMPARE(rig.engine->loads.last(), (FakePlaybackEngine::Load{urlOf(1), 5'000}));
        rig.engine->finishLoading(kLength);
        awaitTask(std::move(playing));
        QCOMPARE(rig.player.processingState(), ProcessingState::Ready);
    }

    // Records the engine's counters after dispose(), makes each kind of call once and expects no
    // signal, no order to the engine and no change to the player's own values.
    void disposeTurnsEveryLaterCallIntoNothing()
    {
        Rig rig;
        rig.load(3, 0);
        awaitTask(rig.player.play());
        awaitTask(rig.player.dispose());
        QVERIFY(rig.player.isDisposed());
        QVERIFY(!rig.player.playing());
        QCOMPARE(rig.player.processingState(), ProcessingState::Idle);
        QCOMPARE(rig.engine->stopCalls, 1);
        QVERIFY(!rig.engine->wantsPlaying());
        // Lets reports that are still queued go out before the counters below are connected.
        QCoreApplication::processEvents();

        int signalsAfter = 0;
        connect(&rig.player, &AudioPlayer::playbackEvent, this, [&] { ++signalsAfter; });
        connect(&rig.player, &AudioPlayer::sequenceStateChanged, this, [&] { ++signalsAfter; });
        connect(&rig.player, &AudioPlayer::durationChanged, this, [&] { ++signalsAfter; });
        const auto loads = rig.engine->loads;
        const int plays = rig.engine->playCalls;
        const int pauses = rig.engine->pauseCalls;

        // Nobody finishes a load for these calls, so each must end by itself when awaited, even
        // those that would otherwise wait for the engine.
        awaitTask(rig.player.setAudioSources(makeSources(5), 2));
        awaitTask(rig.player.play());
        awaitTask(rig.player.seek(1'000, 2));
        awaitTask(rig.player.seekToNext());
        awaitTask(rig.player.seekToPrevious());
        awaitTask(rig.player.setLoopMode(RepeatMode::All));
        awaitTask(rig.player.setShuffleModeEnabled(true));
        awaitTask(rig.player.shuffle());
        awaitTask(rig.player.removeAudioSourceAt(0));
        awaitTask(rig.player.insertAudioSource(1, {urlOf(9), 9}));
        awaitTask(rig.player.moveAudioSource(0, 2));
        awaitTask(rig.player.removeAllButCurrent());
        awaitTask(rig.player.pause());
        awaitTask(rig.player.stop());
        // Late reports of the engine are not heard either.
        rig.engine->finishLoading(kLength);
        rig.engine->reachEnd();
        QCoreApplication::processEvents();

        QCOMPARE(signalsAfter, 0);
        QCOMPARE(rig.engine->loads, loads);
        QCOMPARE(rig.engine->playCalls, plays);
        QCOMPARE(rig.engine->pauseCalls, pauses);
        // The one stop came from dispose(); the later stop() did not reach the engine.
        QCOMPARE(rig.engine->stopCalls, 1);
        // The list, loop mode, shuffle mode and index can still be read, and they are those from
        // before dispose().
        QCOMPARE(tagsOf(rig.player.sequence()), range(3));
        QCOMPARE(rig.player.loopMode(), RepeatMode::None);
        QVERIFY(!rig.player.shuffleModeEnabled());
        QCOMPARE(rig.player.currentIndex(), 0);
    }
};

// Runs the tests under a QCoreApplication, which gives the event loop that the queued reports need
// without a display.
QTEST_GUILESS_MAIN(TestAudioPlayer)
#include "test_audio_player.moc"
