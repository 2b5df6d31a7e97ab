/*
 * Keeps a shuffled order as two arrays that are each other's inverse: m_shuffled gives the index
 * at a place, m_shuffledPosition the place of an index. Every edit must leave both in step, either
 * by rebuilding the second from the first or by touching only the entries that move, and it raises
 * the revision. Lookups and steps go through positionOf and indexAt, which pass the number
 * straight through when shuffle is off.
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
    reshuffle(first ? QList<int>{*first} : QList<int>{});
}

// With a drawn order 3, 0, 2, 1 and leading 2, 2, 7, the 7 is out of range and the second 2 is
// skipped, which gives 2, 3, 0, 1.
void PlayOrder::reshuffle(const QList<int> &leading)
{
    if (m_shuffled.size() >= 2) {
        std::shuffle(m_shuffled.begin(), m_shuffled.end(), m_random);
        // The leading items go to the front; the rest keep their drawn order.
        std::vector<bool> leads(size_t(m_shuffled.size()), false);
        for (int index : leading) {
            if (index >= 0 && index < m_shuffled.size())
                leads[size_t(index)] = true;
        }
        const auto rest = std::remove_if(m_shuffled.begin(), m_shuffled.end(), [&leads](int i) { return leads[size_t(i)]; });
        m_shuffled.erase(rest, m_shuffled.end());
        QList<int> front;
        for (int index : leading) {
            // Checked against leads, which still has the full count: m_shuffled has already lost
            // its leading entries.
            if (index >= 0 && size_t(index) < leads.size() && leads[size_t(index)]) {
                front.append(index);
                leads[size_t(index)] = false; // each once
            }
        }
        m_shuffled = front + m_shuffled;
    }
    placeShuffled();
}

// Removing index 1 from 2, 0, 3, 1 leaves 2, 0, 3, renumbered to 1, 0, 2.
void PlayOrder::remove(int index)
{
    m_shuffled.removeOne(index);
    for (int &i : m_shuffled) {
        if (i > index)
            --i;
    }
    placeShuffled();
}

// Both arguments may run from 0 to the count. Inserting index 1 at place 0 of 1, 2, 0 first
// renumbers it to 2, 3, 0, then gives 1, 2, 3, 0.
void PlayOrder::insert(int index, int shuffledPosition)
{
    // Only the entries that move are touched, found through the other array: the
    // indices from `index` on, the shuffled places from `shuffledPosition` on. An
    // entry appended touches none.
    const int count = int(m_shuffled.size());
    for (int i = index; i < count; ++i)
        ++m_shuffled[m_shuffledPosition.at(i)];
    // Goes in after the first loop, which needs the old places, and before the second, which looks
    // places up by the new indices.
    m_shuffledPosition.insert(index, shuffledPosition);
    for (int position = shuffledPosition; position < count; ++position)
        ++m_shuffledPosition[m_shuffled.at(position)];
    m_shuffled.insert(shuffledPosition, index);
    ++m_revision;
}

void PlayOrder::moveIndex(int from, int to)
{
    if (from == to)
        return;
    // The indices between the two places are all that change.
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        m_shuffled[m_shuffledPosition.at(i)] = placeAfterMove(i, from, to);
    // Moved last, since the loop finds each entry by its old index.
    m_shuffledPosition.move(from, to);
    ++m_revision;
}

void PlayOrder::moveShuffled(int fromPosition, int toPosition)
{
    if (fromPosition == toPosition)
        return;
    m_shuffled.move(fromPosition, toPosition);
    // Entries outside the two places keep theirs, so only this stretch of the inverse is
    // rewritten.
    placeShuffled(std::min(fromPosition, toPosition), std::max(fromPosition, toPosition));
    ++m_revision;
}

// Moving 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2; places 0 and 4 stay.
int PlayOrder::placeAfterMove(int place, int from, int to)
{
    if (place == from)
        return to;
    if (from < to && place > from && place <= to)
        return place - 1;
    if (to < from && place >= to && place < from)
        return place + 1;
    return place;
}

void PlayOrder::placeShuffled()
{
    m_shuffledPosition.resize(m_shuffled.size());
    placeShuffled(0, int(m_shuffled.size()) - 1);
    ++m_revision;
}

// Leaves the revision to the caller.
void PlayOrder::placeShuffled(int first, int last)
{
    for (int position = first; position <= last; ++position)
        m_shuffledPosition[m_shuffled.at(position)] = position;
}

// The right length, with each index in range and none repeated, is enough to prove a permutation;
// nothing is stored before the whole order has passed.
bool PlayOrder::setShuffled(const QList<int> &order)
{
    if (order.size() != m_shuffled.size())
        return false;
    // Each index once: one pass, for a kept order may hold a whole catalogue.
    std::vector<bool> seen(size_t(order.size()), false);
    for (int index : order) {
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
    // Also covers the empty list, so the modulo below never divides by zero.
    if (index < 0 || index >= n)
        return std::nullopt;
    int position = positionOf(index) + direction;
    if (position < 0 || position >= n) {
        if (!wrap)
            return std::nullopt;
        // With three items, -1 becomes 2 and 3 becomes 0; a single item wraps to itself.
        position = (position + n) % n;
    }
    return indexAt(position);
}
