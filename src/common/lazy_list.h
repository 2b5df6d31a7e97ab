#pragma once

#include <QHash>
#include <QList>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// How a list was made from the one before it, when one edit made it (see
// LazyList::editFrom): what a view of the list needs to move its rows as the list did.
struct ListEdit
{
    enum Kind {
        Inserted, // `count` entries at `place`
        Removed,  // `count` entries from `place`
        Moved,    // the entry at `place` now stands at `to`
        Sliced,   // only the `count` entries from `place` kept
    };
    Kind kind = Inserted;
    qsizetype place = 0;
    qsizetype count = 0;
    qsizetype to = 0;

    friend bool operator==(const ListEdit &, const ListEdit &) = default;
};

// An immutable list whose entries are made when they are read. A queue of a whole
// catalogue then holds the catalogue's own rows, not an object per entry. The list
// is a table of pieces, each a run of entries of a source (its indices in order, or
// in an order picked once and shared), so a change (an entry inserted, taken out,
// moved or replaced, a part kept) is a new list that shares every source and costs
// a few numbers per piece, never a number per entry. Reading one list from several
// threads at once is safe: nothing in it changes after it is made.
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
        : LazyList(items.isEmpty() ? nullptr : std::make_shared<const Items>(std::move(items)))
    {
    }
    LazyList(std::initializer_list<T> items)
        : LazyList(QList<T>(items))
    {
    }
    explicit LazyList(std::shared_ptr<const Source> source)
    {
        if (!source)
            return;
        Builder built(nullptr);
        built.push({source.get(), nullptr, 0, int(source->size())});
        built.hold(std::move(source));
        m_pieces = built.finish();
    }

    qsizetype size() const { return m_pieces ? m_pieces->size() : 0; }
    bool isEmpty() const { return size() == 0; }

    T at(qsizetype place) const { return entry(m_pieces->locate(place)); }
    T first() const { return at(0); }
    T last() const { return at(size() - 1); }
    // The entry at place, or T() outside the list.
    T value(qsizetype place) const { return place >= 0 && place < size() ? at(place) : T(); }

    // The same list with the entry at place replaced by value. The entries stay the
    // same by the measure of sameEntries.
    LazyList replaced(qsizetype place, T value) const
    {
        LazyList copy = *this;
        copy.m_replaced.insert(m_pieces->locate(place), std::move(value));
        return copy;
    }

    // The same list without the `count` entries from place.
    LazyList removed(qsizetype place, qsizetype count = 1) const
    {
        if (!m_pieces || count <= 0)
            return *this;
        Builder built(m_pieces.get(), {ListEdit::Removed, place, count, 0});
        built.pushPlaces(*m_pieces, 0, place);
        built.pushPlaces(*m_pieces, place + count, size());
        return made(built);
    }

    // The same list with another list's entries put in at place (at size(), after the
    // last), sharing what they come from: two lists given the same entries this way
    // hold the same entries by the measure of sameEntries.
    LazyList inserted(qsizetype place, const LazyList &entries) const
    {
        if (entries.isEmpty())
            return *this;
        Builder built(m_pieces.get(), {ListEdit::Inserted, place, entries.size(), 0});
        if (m_pieces)
            built.pushPlaces(*m_pieces, 0, place);
        built.pushPlaces(*entries.m_pieces, 0, entries.size());
        if (m_pieces)
            built.pushPlaces(*m_pieces, place, size());
        built.holdAllOf(*entries.m_pieces);
        LazyList copy = made(built);
        copy.m_replaced.insert(entries.m_replaced);
        return copy;
    }
    LazyList inserted(qsizetype place, T value) const { return inserted(place, LazyList(QList<T>{std::move(value)})); }
    LazyList appended(T value) const { return inserted(size(), std::move(value)); }

    // The same list with the entry at `from` taken out and put back so that it stands at `to`.
    LazyList moved(qsizetype from, qsizetype to) const
    {
        if (!m_pieces || from == to)
            return *this;
        Builder built(m_pieces.get(), {ListEdit::Moved, from, 1, to});
        if (from < to) {
            built.pushPlaces(*m_pieces, 0, from);
            built.pushPlaces(*m_pieces, from + 1, to + 1);
            built.pushPlaces(*m_pieces, from, from + 1);
            built.pushPlaces(*m_pieces, to + 1, size());
        } else {
            built.pushPlaces(*m_pieces, 0, to);
            built.pushPlaces(*m_pieces, from, from + 1);
            built.pushPlaces(*m_pieces, to, from);
            built.pushPlaces(*m_pieces, from + 1, size());
        }
        return made(built);
    }

    // The `count` entries from place alone. What the rest held is let go.
    LazyList sliced(qsizetype place, qsizetype count) const
    {
        if (!m_pieces)
            return *this;
        Builder built(m_pieces.get(), {ListEdit::Sliced, place, count, 0});
        built.pushPlaces(*m_pieces, place, place + count);
        built.holdOnlyWhatIsUsed();
        return made(built);
    }

    // The entries at these places of this list, in this order: a number per entry,
    // shared by the lists made from this one.
    LazyList picked(const QList<int> &places) const
    {
        if (!m_pieces)
            return {};
        auto indices = std::make_shared<Map>();
        indices->reserve(size_t(places.size()));
        std::vector<const Source *> sources;
        sources.reserve(size_t(places.size()));
        for (int place : places) {
            const Entry e = m_pieces->locate(place);
            indices->push_back(e.second);
            sources.push_back(static_cast<const Source *>(e.first));
        }
        Builder built(nullptr);
        for (size_t i = 0; i < sources.size(); ++i)
            built.push({sources[i], indices.get(), int(i), 1});
        built.holdAllOf(*m_pieces);
        built.hold(std::shared_ptr<const Map>(std::move(indices)));
        LazyList copy = made(built);
        copy.m_replaced = m_replaced;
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
        if (!m_pieces)
            return items;
        for (const Piece &piece : m_pieces->pieces) {
            for (int k = 0; k < piece.length; ++k)
                items.append(entry({piece.source, piece.index(k)}));
        }
        return items;
    }

    // Whether both lists hold the same entries at the same places by the way they were
    // made (the same sources, the same indices), whatever was replaced since: cheap,
    // nothing is read, and a run of a source is compared at once. Lists made apart
    // never hold the same entries by this measure.
    bool sameEntries(const LazyList &other) const
    {
        if (size() != other.size())
            return false;
        if (m_pieces == other.m_pieces || size() == 0)
            return true;
        const std::vector<Piece> &a = m_pieces->pieces;
        const std::vector<Piece> &b = other.m_pieces->pieces;
        size_t i = 0, j = 0;
        int inA = 0, inB = 0; // how far into a[i] and b[j]
        while (i < a.size() && j < b.size()) {
            const Piece &p = a[i];
            const Piece &q = b[j];
            const int run = std::min(p.length - inA, q.length - inB);
            if (p.source != q.source)
                return false;
            if (!p.map && !q.map) {
                if (p.start + inA != q.start + inB)
                    return false;
            } else {
                for (int k = 0; k < run; ++k) {
                    if (p.index(inA + k) != q.index(inB + k))
                        return false;
                }
            }
            inA += run;
            inB += run;
            if (inA == p.length)
                ++i, inA = 0;
            if (inB == q.length)
                ++j, inB = 0;
        }
        return true;
    }

    // The edit that made this list from `before`, when one did (inserted, removed,
    // moved or sliced, replacements aside), by the way it was made: nothing is read
    // or compared. None for any other pair of lists.
    std::optional<ListEdit> editFrom(const LazyList &before) const
    {
        if (!m_pieces || !before.m_pieces || m_pieces->parent != before.m_pieces->id)
            return std::nullopt;
        return m_pieces->edit;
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

    // An entry of a source: the source and its index there.
    using Entry = std::pair<const void *, int>;

    // A run of a source's entries: indices start .. start + length - 1, or, with a
    // map, the indices (*map)[start] .. (*map)[start + length - 1].
    using Map = std::vector<int>;
    struct Piece
    {
        const Source *source;
        const Map *map;
        int start;
        int length;
        int index(int k) const { return map ? (*map)[size_t(start + k)] : start + k; }
    };

    // What the pieces point into (sources, maps), kept alive for as long as a list
    // holds them: a chain shared with the lists this one was made from, so an edit
    // adds a link at most.
    struct Held
    {
        std::shared_ptr<const void> what;
        std::shared_ptr<const Held> next;
        ~Held()
        {
            // A long chain goes link by link, not by a call per link.
            std::shared_ptr<const Held> rest = std::move(const_cast<Held *>(this)->next);
            while (rest && rest.use_count() == 1)
                rest = std::move(const_cast<Held &>(*rest).next);
        }
    };

    static quint64 nextId()
    {
        static std::atomic<quint64> made{0};
        return ++made;
    }

    struct Pieces
    {
        std::vector<Piece> pieces;
        std::vector<qsizetype> ends; // the place after each piece's last entry
        std::shared_ptr<const Held> held;
        quint64 id = nextId();
        quint64 parent = 0; // the id of the pieces this was made from by `edit`, if any
        ListEdit edit;

        qsizetype size() const { return ends.empty() ? 0 : ends.back(); }
        size_t pieceAt(qsizetype place) const
        {
            return size_t(std::upper_bound(ends.begin(), ends.end(), place) - ends.begin());
        }
        qsizetype startOf(size_t piece) const { return piece == 0 ? 0 : ends[piece - 1]; }
        Entry locate(qsizetype place) const
        {
            const size_t k = pieceAt(place);
            const Piece &piece = pieces[k];
            return {piece.source, piece.index(int(place - startOf(k)))};
        }
    };

    // Makes the pieces of a new list, joining runs that continue one another.
    class Builder
    {
    public:
        explicit Builder(const Pieces *from, ListEdit edit = {})
            : m_made(std::make_shared<Pieces>())
        {
            if (from) {
                m_made->held = from->held;
                m_made->parent = from->id;
                m_made->edit = edit;
                // An edit splits a piece or two at most: room for all at once.
                m_made->pieces.reserve(from->pieces.size() + 3);
                m_made->ends.reserve(from->pieces.size() + 3);
            }
        }
        void push(const Piece &piece)
        {
            if (piece.length <= 0)
                return;
            std::vector<Piece> &pieces = m_made->pieces;
            if (!pieces.empty()) {
                Piece &last = pieces.back();
                if (last.source == piece.source && last.map == piece.map && last.start + last.length == piece.start) {
                    last.length += piece.length;
                    m_made->ends.back() += piece.length;
                    return;
                }
            }
            pieces.push_back(piece);
            m_made->ends.push_back(m_made->size() + piece.length);
        }
        // The entries at places begin .. end - 1 of another list's pieces.
        void pushPlaces(const Pieces &from, qsizetype begin, qsizetype end)
        {
            for (size_t k = from.pieceAt(begin); begin < end && k < from.pieces.size(); ++k) {
                const Piece &piece = from.pieces[k];
                const qsizetype pieceStart = from.startOf(k);
                const int skip = int(begin - pieceStart);
                const int take = int(std::min<qsizetype>(end, from.ends[k]) - begin);
                push({piece.source, piece.map, piece.start + skip, take});
                begin += take;
            }
        }
        void hold(std::shared_ptr<const void> what)
        {
            m_made->held = std::make_shared<const Held>(Held{std::move(what), std::move(m_made->held)});
        }
        // Holds what the other list's pieces point into too.
        void holdAllOf(const Pieces &other)
        {
            if (!m_made->held) {
                m_made->held = other.held;
                return;
            }
            std::vector<std::shared_ptr<const void>> theirs;
            for (const Held *link = other.held.get(); link; link = link->next.get())
                theirs.push_back(link->what);
            for (auto it = theirs.rbegin(); it != theirs.rend(); ++it)
                hold(*it);
        }
        // Lets go of what no piece points into any more (after most entries went).
        void holdOnlyWhatIsUsed()
        {
            std::vector<const void *> used;
            for (const Piece &piece : m_made->pieces) {
                used.push_back(piece.source);
                if (piece.map)
                    used.push_back(piece.map);
            }
            std::vector<std::shared_ptr<const void>> kept;
            for (const Held *link = m_made->held.get(); link; link = link->next.get()) {
                if (std::find(used.begin(), used.end(), link->what.get()) != used.end())
                    kept.push_back(link->what);
            }
            m_made->held.reset();
            for (auto it = kept.rbegin(); it != kept.rend(); ++it)
                hold(*it);
        }
        std::shared_ptr<const Pieces> finish() { return std::move(m_made); }

    private:
        std::shared_ptr<Pieces> m_made;
    };

    LazyList made(Builder &built) const
    {
        LazyList copy;
        copy.m_pieces = built.finish();
        copy.m_replaced = m_replaced;
        return copy;
    }

    T entry(const Entry &e) const
    {
        if (!m_replaced.isEmpty()) {
            const auto replaced = m_replaced.constFind(e);
            if (replaced != m_replaced.cend())
                return *replaced;
        }
        return static_cast<const Source *>(e.first)->at(e.second);
    }

    std::shared_ptr<const Pieces> m_pieces;
    // Entries given anew, by source and index.
    QHash<Entry, T> m_replaced;
};
