#pragma once

#include <QStringList>

// Qt keeps its FreeType faces per thread, and a Qt Quick window lays text out on the
// interface thread and draws its glyphs on the render thread: each opens the font
// file and maps it on its own, so every page a glyph is read from is resident twice.
// For the CJK faces, whose files are tens of MiB and whose glyphs lie all over them,
// that is most of the memory the window's text takes. A font handed to Qt as data
// is opened by every thread from that same data: mapped once, it is shared.
namespace SharedFontFiles {

// The font files that draw Chinese text in the regular and bold weights, as
// fontconfig chooses them for sans-serif text (one file when both weights are in
// it); none when no installed font has Chinese glyphs.
QStringList chineseFontFiles();

// The first of the family's files that is a plain TrueType or OpenType file, not a
// compressed web font (WOFF, WOFF2), which every thread that opens it would unpack
// again; an empty string when the family has none.
QString uncompressedFileOf(const QString &family);

// Maps the file and gives it to Qt as an application font, in place of the same
// faces Qt found on the system; false, with nothing changed, when the file cannot be
// read or is no font. The mapping stays for the life of the process.
bool share(const QString &path);

} // namespace SharedFontFiles
