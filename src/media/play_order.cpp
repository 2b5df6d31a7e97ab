/*
 * Keeps a permutation of load-order indices together with its inverse, so stepping through a
 * shuffled list needs no search. Whatever changes the permutation must end in placeShuffled, or
 * the two disagree. Both are maintained while shuffle is off too, when index and position are
 * simply the same number.
 */
#include "media/play_order.h"

#include <algorithm>
#include <numeric>
#include <vector>

PlayOrder::PlayOrder()
    : m_random(std::random_device{}())
{
}

void PlayOrder::setRandomSeed(quint32 seed)
{
    m_random.seed(seed);
}

void PlayOrder::reset(int count, std::optional<int> first)
{
    m_shuffled.resize(count);
    std::iota(m_shuffled.begin(), m_shuffled.end(), 0);
    reshuffle(first);
}

void PlayOrder::reshuffle(std::optional<int> first)
{
    if (m_shuffled.size() >= 2) {
        std::shuffle(m_shuffled.begin(), m_shuffled.end(), m_random);
        if (first) {
            // Moving the item to the front keeps the rest in their drawn order.
            auto it = std::find(m_shuffled.begin(), m_shuffled.end(), *first);
            // With [2, 0, 3, 1] and first 3, only [2, 0, 3] rotates, giving [3, 2, 0, 1].
            if (it != m_shuffled.end())
                std::rotate(m_shuffled.begin(), it, it + 1);
        }
    }
    // Needed for none or one item too, since reset may have changed the size.
    placeShuffled();
}

void PlayOrder::remove(int index)
{
    // Expects an index from 0 to count() - 1. Removing 1 from [2, 0, 1, 3] leaves [2, 0, 3], which
    // the loop renumbers to [1, 0, 2], again a permutation without gaps.
    m_shuffled.removeOne(index);
    for (int &i : m_shuffled) {
        if (i > index)
            --i;
    }
    placeShuffled();
}

void PlayOrder::placeShuffled()
{
    m_shuffledPosition.resize(m_shuffled.size());
    for (int position = 0; position < m_shuffled.size(); ++position)
        m_shuffledPosition[m_shuffled.at(position)] = position;
}

bool PlayOrder::setShuffled(const QList<int> &order)
{
    if (order.size() != m_shuffled.size())
        return false;
    // Each index once: one pass, for a kept order may hold a whole catalogue.
    std::vector<bool> seen(size_t(order.size()), false);
    for (int index : order) {
        // The range is tested before seen is read. With equal sizes, no repeat means no index is
        // missing.
        if (index < 0 || index >= order.size() || seen[size_t(index)])
            return false;
        seen[size_t(index)] = true;
    }
    m_shuffled = order;
    placeShuffled();
    return true;
}

QList<int> PlayOrder::indices() const
{
    if (m_shuffleEnabled)
        return m_shuffled;
    QList<int> inLoadOrder(m_shuffled.size());
    std::iota(inLoadOrder.begin(), inLoadOrder.end(), 0);
    return inLoadOrder;
}

int PlayOrder::positionOf(int index) const
{
    if (!m_shuffleEnabled)
        return index;
    // Only the shuffled branch answers -1 for an unknown index; load order returns the index
    // unchecked.
    return index >= 0 && index < m_shuffledPosition.size() ? m_shuffledPosition.at(index) : -1;
}

int PlayOrder::indexAt(int position) const
{
    return m_shuffleEnabled ? m_shuffled.at(position) : position;
}

std::optional<int> PlayOrder::next(int index, bool wrap) const
{
    return step(index, +1, wrap);
}

std::optional<int> PlayOrder::previous(int index, bool wrap) const
{
    return step(index, -1, wrap);
}

std::optional<int> PlayOrder::step(int index, int direction, bool wrap) const
{
    const int n = count();
    if (index < 0 || index >= n)
        return std::nullopt;
    int position = positionOf(index) + direction;
    if (position < 0 || position >= n) {
        if (!wrap)
            return std::nullopt;
        // n is added first because -1 % n is negative in C++: with 5 items, -1 becomes 4 and 5
        // becomes 0. A single item wraps to itself.
        position = (position + n) % n;
    }
    return indexAt(position);
}
