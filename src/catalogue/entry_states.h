#pragma once

#include "storage/library_download.h"
#include "storage/library_item.h"

#include <QList>
#include <QString>
#include <optional>

class Library;

// What a list shows of an entry beyond its catalogue row. Each field is read out as
// one or more of the list's roles.
struct EntryState
{
    // The entry is the one the player holds.
    bool current = false;
    // The listener's state of it in the library (place, length, played mark), if any.
    std::optional<ItemState> library;
    // Among the listener's favourites.
    bool favourite = false;
    // Its download, when one was asked for.
    std::optional<Download> download;
};

// The entries' state, by entry id: the one place a list asks what it shows of an entry
// beyond its row. A change says which entries it touched, so the list redraws their rows
// alone.
class EntryStates
{
public:
    // Where the entries' places, played marks and favourites come from, and as which
    // kind of item.
    void setLibrary(const Library *library, LibraryItem::Kind kind);
    LibraryItem::Kind kind() const { return m_kind; }

    EntryState of(qint64 id) const;

    // The player's entry by its id as text (how the player names it); the empty text, or
    // a text that is not an id written in decimal, names none. The ids whose state changed.
    QList<qint64> setCurrent(const QString &id);
    QString currentId() const { return m_currentText; }

    // The id a text names: only the decimal form a row's id is written in ("7", not
    // "07" or "+7"), as the player's and the library's ids are made from rows.
    static std::optional<qint64> idIn(const QString &text);

private:
    QString m_currentText;
    // Ids are 64-bit: compared as integers, never as floating-point numbers.
    std::optional<qint64> m_current;
    const Library *m_library = nullptr;
    LibraryItem::Kind m_kind = LibraryItem::Kind::Audio;
};
