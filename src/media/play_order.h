#pragma once

#include <QList>
#include <optional>
#include <random>

// The order in which a list of items plays: load-order indices, either as
// loaded or in a shuffled order that the list keeps until it is reshuffled.
// Positions are places in the play order; indices are places in load order.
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
    // Drops a load-order index; the indices above it move down by one.
    void remove(int index);
    // Takes a shuffled order given whole; false (and nothing changes) unless it is a
    // permutation of the indices.
    bool setShuffled(const QList<int> &order);

    void setShuffleEnabled(bool enabled) { m_shuffleEnabled = enabled; }
    bool shuffleEnabled() const { return m_shuffleEnabled; }
    int count() const { return int(m_shuffled.size()); }
    const QList<int> &shuffleIndices() const { return m_shuffled; }

    // The indices in the order they play: the shuffled order when shuffle is on.
    QList<int> indices() const;
    int positionOf(int index) const;
    int indexAt(int position) const;

    // One step along the play order; past either end it wraps if asked, else there is none.
    std::optional<int> next(int index, bool wrap) const;
    std::optional<int> previous(int index, bool wrap) const;

private:
    std::optional<int> step(int index, int direction, bool wrap) const;
    void placeShuffled();

    QList<int> m_shuffled;
    // Where each index stands in the shuffled order: each step along a shuffled queue
    // of a whole catalogue asks it.
    QList<int> m_shuffledPosition;
    bool m_shuffleEnabled = false;
    std::mt19937 m_random;
};
