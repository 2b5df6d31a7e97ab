#pragma once

#include "storage/library_item.h"

#include <QString>

// The names of a download's files, made by the app from the item's kind and id
// alone: never from a catalogue text, a server's header or the address, so nothing
// from outside can name a file or a folder.
namespace DownloadNames {

// Whether the id can name a file: 1 to 64 ASCII letters, digits, '-' or '_'.
bool isValidId(QStringView id);
// "<kind>-<id>", or empty when the id cannot name a file (or the kind is live).
QString fileName(const LibraryItem &item);
// The file it is written to until it is whole: fileName with ".part".
QString partName(const LibraryItem &item);

} // namespace DownloadNames
