/*
 * Joins the player's current entry with what the library holds, read afresh on each call, into one
 * state per row; changing the current entry yields the ids to redraw.
 */
#include "catalogue/entry_states.h"
#include "storage/library.h"

std::optional<qint64> EntryStates::idIn(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // The round trip turns away "07" and "+7": both parse to 7, which prints back as "7".
    if (!ok || QString::number(id) != text)
        return std::nullopt;
    return id;
}

void EntryStates::setLibrary(const Library *library, LibraryItem::Kind kind)
{
    m_library = library;
    m_kind = kind;
}

EntryState EntryStates::of(qint64 id) const
{
    EntryState state;
    state.current = m_current == id;
    if (m_library) {
        const LibraryItem item{m_kind, QString::number(id)};
        state.library = m_library->state(item);
        state.favourite = m_library->isFavourite(item);
        state.download = m_library->download(item);
    }
    return state;
}

QList<qint64> EntryStates::setCurrent(const QString &id)
{
    if (id == m_currentText)
        return {};
    m_currentText = id;
    const std::optional<qint64> before = m_current;
    m_current = idIn(id);
    QList<qint64> changed;
    // Going from one text without an id to another touches no row.
    if (before != m_current) {
        if (before)
            changed.append(*before);
        if (m_current)
            changed.append(*m_current);
    }
    return changed;
}
