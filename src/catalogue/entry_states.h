#pragma once

#include <QList>
#include <QString>
#include <optional>

// What a list shows of an entry beyond its catalogue row. Each field is one of the
// list's roles.
struct EntryState
{
    // The entry is the one the player holds.
    bool current = false;
};

// The entries' state, by entry id: the one place a list asks what it shows of an entry
// beyond its row. A change says which entries it touched, so the list redraws their rows
// alone. State still to come (progress, played marks) joins here as fields of EntryState.
class EntryStates
{
public:
    EntryState of(qint64 id) const { return EntryState{m_current == id}; }

    // The player's entry by its id as text (how the player names it); the empty text, or
    // a text that is not an id written in decimal, names none. The ids whose state changed.
    QList<qint64> setCurrent(const QString &id);
    QString currentId() const { return m_currentText; }

private:
    QString m_currentText;
    // Ids are 64-bit: compared as integers, never as floating-point numbers.
    std::optional<qint64> m_current;
};
