#pragma once

#include "storage/value_column.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The dropdown value lists and the speaker/year filter of the catalogue screens.
namespace ValueFilter {

// The value that lifts a restriction; first in every value list.
QString all();

enum class Order { Ascending, Descending };

// "All", then the distinct values (first occurrence kept) sorted by UTF-16 code units,
// a proper prefix first: no locale, no case folding. The empty text is a value like
// any other (a missing value counts as it, as it reads in the list); a literal "All"
// is left out, as it would mean the same as the first.
QStringList valueList(const QStringList &values, Order order);

// A choice restricts its attribute unless it is none (nothing chosen) or "All".
using Choice = std::optional<QString>;
bool restricts(const Choice &choice);

// The two dropdown choices.
struct Choices
{
    Choice year;
    Choice speaker;
};

// A dropdown filters with its new value before the value is stored, so the changed
// attribute comes from the argument and the other one from the state.
inline Choices withYear(const Choices &state, const QString &year) { return {year, state.speaker}; }
inline Choices withSpeaker(const Choices &state, const QString &speaker) { return {state.year, speaker}; }

// The rows to show, in the order of the full list: std::nullopt when nothing is
// restricted (the full list itself is shown), else the indices of the rows whose
// year and speaker equal the restricting choices exactly (a missing value equals
// the empty text).
std::optional<QList<int>> shownRows(const ValueColumn &years, const ValueColumn &speakers, const Choices &choices);

// A dropdown's value list (as valueList makes it) narrowed by the other dropdown's
// choice: only the values of `column` that occur in a row whose `other` value equals
// that choice, so that every value offered, picked, still shows rows. A choice that
// does not restrict narrows nothing.
QStringList offeredValues(const ValueColumn &column, Order order, const ValueColumn &other, const Choice &otherChoice);

} // namespace ValueFilter
