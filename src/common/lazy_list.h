#pragma once

#include <QHash>
#include <QList>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// An immutable list whose entries are made when they are read. A queue of a whole
// catalogue then holds the catalogue's own rows and a number per entry, not an
// object per entry. A change (an entry replaced, taken out or added, the entries
// picked in another order) is a new list that shares all that did not change, so a
// copy costs nothing and a change costs at most a number per entry. Reading one list
// from several threads at once is safe: nothing in it changes after it is made.
template<class T>
class LazyList
{
public:
    // Where the entries come from. It must not change once a list holds it.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual qsizetype size() const = 0;
        virtual T at(qsizetype index) const = 0;
    };

    LazyList() = default;
    // A list made whole: its entries are handed out as they are.
    LazyList(QList<T> items) // NOLINT(google-explicit-constructor): a QList is a list
        : m_source(items.isEmpty() ? nullptr : std::make_shared<const Items>(std::move(items)))
    {
    }
    LazyList(std::initializer_list<T> items)
        : LazyList(QList<T>(items))
    {
    }
    explicit LazyList(std::shared_ptr<const Source> source)
        : m_source(std::move(source))
    {
    }

    qsizetype size() const { return m_picked ? m_picks.size() : (m_source ? m_source->size() : 0); }
    bool isEmpty() const { return size() == 0; }

    T at(qsizetype place) const
    {
        const int index = sourceIndex(place);
        const auto replaced = m_replaced.constFind(index);
        return replaced != m_replaced.cend() ? *replaced : m_source->at(index);
    }
    T first() const { return at(0); }
    T last() const { return at(size() - 1); }
    // The entry at place, or T() outside the list.
    T value(qsizetype place) const { return place >= 0 && place < size() ? at(place) : T(); }

    // The same list with the entry at place replaced by value.
    LazyList replaced(qsizetype place, T value) const
    {
        LazyList copy = *this;
        copy.m_replaced.insert(sourceIndex(place), std::move(value));
        return copy;
    }

    // The same list without the entry at place.
    LazyList removed(qsizetype place) const
    {
        LazyList copy = *this;
        copy.m_picks = indices();
        copy.m_picks.removeAt(place);
        copy.m_picked = true;
        return copy;
    }

    // The same list with value added at its end.
    LazyList appended(T value) const
    {
        auto joined = std::make_shared<Joined>(m_source, std::move(value));
        LazyList copy = *this;
        copy.m_picks = indices();
        copy.m_picks.append(int(joined->size() - 1));
        copy.m_picked = true;
        copy.m_source = std::move(joined);
        return copy;
    }

    // The entries at these places of this list, in this order.
    LazyList picked(const QList<int> &places) const
    {
        LazyList copy = *this;
        copy.m_picks.clear();
        copy.m_picks.reserve(places.size());
        for (int place : places)
            copy.m_picks.append(sourceIndex(place));
        copy.m_picked = true;
        return copy;
    }

    // A list whose entries are convert(entry) of this list's, made when read.
    template<class Convert>
    auto mapped(Convert convert) const -> LazyList<std::invoke_result_t<Convert, const T &>>
    {
        using U = std::invoke_result_t<Convert, const T &>;
        using Mapped = typename LazyList<U>::template MappedFrom<T, Convert>;
        return LazyList<U>(std::make_shared<const Mapped>(*this, std::move(convert)));
    }

    QList<T> toList() const
    {
        QList<T> items;
        items.reserve(size());
        for (qsizetype i = 0; i < size(); ++i)
            items.append(at(i));
        return items;
    }

    // Whether both lists hold the same entries at the same places by the way they were
    // made (the same source, the same picks), whatever was replaced since: cheap,
    // nothing is read. Lists made apart never hold the same entries by this measure.
    bool sameEntries(const LazyList &other) const
    {
        if (m_source != other.m_source || size() != other.size())
            return false;
        if (m_picked == other.m_picked && m_picks.constData() == other.m_picks.constData())
            return true;
        for (qsizetype i = 0; i < size(); ++i) {
            if (sourceIndex(i) != other.sourceIndex(i))
                return false;
        }
        return true;
    }

    // The place whose entry this list lacks, when it is `before` with one entry taken
    // out (by the same measure as sameEntries).
    std::optional<qsizetype> placeRemovedFrom(const LazyList &before) const
    {
        if (m_source != before.m_source || size() != before.size() - 1)
            return std::nullopt;
        qsizetype gone = 0;
        while (gone < size() && sourceIndex(gone) == before.sourceIndex(gone))
            ++gone;
        for (qsizetype i = gone; i < size(); ++i) {
            if (sourceIndex(i) != before.sourceIndex(i + 1))
                return std::nullopt;
        }
        return gone;
    }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = T;

        const_iterator() = default;
        const_iterator(const LazyList *list, qsizetype place)
            : m_list(list)
            , m_place(place)
        {
        }
        T operator*() const { return m_list->at(m_place); }
        const_iterator &operator++()
        {
            ++m_place;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_place;
            return before;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_place == b.m_place; }
        friend bool operator!=(const const_iterator &a, const const_iterator &b) { return !(a == b); }

    private:
        const LazyList *m_list = nullptr;
        qsizetype m_place = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // A list read through another's entries (see mapped()).
    template<class From, class Convert>
    class MappedFrom : public Source
    {
    public:
        MappedFrom(LazyList<From> from, Convert convert)
            : m_from(std::move(from))
            , m_convert(std::move(convert))
        {
        }
        qsizetype size() const override { return m_from.size(); }
        T at(qsizetype index) const override { return m_convert(m_from.at(index)); }

    private:
        LazyList<From> m_from;
        Convert m_convert;
    };

private:
    class Items : public Source
    {
    public:
        explicit Items(QList<T> items)
            : m_items(std::move(items))
        {
        }
        qsizetype size() const override { return m_items.size(); }
        T at(qsizetype index) const override { return m_items.at(index); }

    private:
        QList<T> m_items;
    };

    // A source with entries added after it: those past its end are the added ones.
    class Joined : public Source
    {
    public:
        Joined(std::shared_ptr<const Source> head, T added)
        {
            if (auto *joined = dynamic_cast<const Joined *>(head.get())) {
                m_head = joined->m_head;
                m_added = joined->m_added;
            } else {
                m_head = std::move(head);
            }
            m_added.append(std::move(added));
        }
        qsizetype size() const override { return headSize() + m_added.size(); }
        T at(qsizetype index) const override
        {
            return index < headSize() ? m_head->at(index) : m_added.at(index - headSize());
        }

    private:
        qsizetype headSize() const { return m_head ? m_head->size() : 0; }
        std::shared_ptr<const Source> m_head;
        QList<T> m_added;
    };

    int sourceIndex(qsizetype place) const { return m_picked ? m_picks.at(place) : int(place); }
    // The source index of every place.
    QList<int> indices() const
    {
        if (m_picked)
            return m_picks;
        QList<int> all(size());
        for (qsizetype i = 0; i < all.size(); ++i)
            all[i] = int(i);
        return all;
    }

    std::shared_ptr<const Source> m_source;
    // The source's entries, by index, at each place; every one in order while not picked.
    QList<int> m_picks;
    bool m_picked = false;
    // Entries given anew, by source index.
    QHash<int, T> m_replaced;
};
