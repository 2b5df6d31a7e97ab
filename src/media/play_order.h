#pragma once

#include <QList>
#include <optional>
#include <random>

// The order in which a list of items plays: load-order indices, either as
// loaded or in a shuffled order that the list keeps until it is reshuffled.
// Positions are places in the play order; indices are places in load order.
// The shuffled order follows every edit of the list, shuffle on or off, so either
// order is ready when shuffle is switched.
class PlayOrder
{
public:
    PlayOrder();

    // Tests fix the seed to get the same orders on every run.
    void setRandomSeed(quint32 seed);

    // A new list of `count` items with a fresh shuffled order, led by `first` if given.
    void reset(int count, std::optional<int> first);
    // A fresh shuffled order of the same items, led by `first` if given. One item or
    // none leave the order as it is.
    void reshuffle(std::optional<int> first);
    // The same, led by these indices in this order.
    void reshuffle(const QList<int> &leading);
    // Drops a load-order index; the indices above it move down by one.
    void remove(int index);
    // Puts a new index in at `index` of the load order (the indices from there on move
    // up by one) and at `shuffledPosition` of the shuffled order.
    void insert(int index, int shuffledPosition);
    // Moves an entry in the load order; each entry keeps its place in the shuffled order.
    void moveIndex(int from, int to);
    // Moves an entry in the shuffled order; the load order stays as it is.
    void moveShuffled(int fromPosition, int toPosition);
    // Takes a shuffled order given whole; false (and nothing changes) unless it is a
    // permutation of the indices.
    bool setShuffled(const QList<int> &order);

    void setShuffleEnabled(bool enabled) { m_shuffleEnabled = enabled; }
    bool shuffleEnabled() const { return m_shuffleEnabled; }
    int count() const { return int(m_shuffled.size()); }
    const QList<int> &shuffleIndices() const { return m_shuffled; }
    // Counts the changes of the shuffled order: the same number, the same order. A
    // listener compares it rather than keep a copy of the order, which would make the
    // next change copy the whole order.
    quint64 revision() const { return m_revision; }

    // The indices in the order they play: the shuffled order when shuffle is on.
    QList<int> indices() const;
    int positionOf(int index) const;
    int indexAt(int position) const;
    // Where the index stands in the shuffled order, shuffle on or off.
    int shuffledPositionOf(int index) const { return m_shuffledPosition.at(index); }

    // One step along the play order; past either end it wraps if asked, else there is none.
    std::optional<int> next(int index, bool wrap) const;
    std::optional<int> previous(int index, bool wrap) const;

    // Where a place of a list ends up when the entry at `from` is moved to `to`.
    static int placeAfterMove(int place, int from, int to);

private:
    std::optional<int> step(int index, int direction, bool wrap) const;
    void placeShuffled();
    // The shuffled places of the entries at positions first .. last.
    void placeShuffled(int first, int last);

    QList<int> m_shuffled;
    // Where each index stands in the shuffled order: each step along a shuffled queue
    // of a whole catalogue asks it.
    QList<int> m_shuffledPosition;
    bool m_shuffleEnabled = false;
    quint64 m_revision = 0;
    std::mt19937 m_random;
};
