#include "catalogue/entry_states.h"

namespace {

// The id a text names: only the decimal form a row's id is written in ("7", not "07"
// or "+7"), as the player's ids are made from rows.
std::optional<qint64> idIn(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || QString::number(id) != text)
        return std::nullopt;
    return id;
}

} // namespace

QList<qint64> EntryStates::setCurrent(const QString &id)
{
    if (id == m_currentText)
        return {};
    m_currentText = id;
    const std::optional<qint64> before = m_current;
    m_current = idIn(id);
    QList<qint64> changed;
    if (before != m_current) {
        if (before)
            changed.append(*before);
        if (m_current)
            changed.append(*m_current);
    }
    return changed;
}
