#pragma once

#include "storage/library_marks.h"

#include <QList>
#include <QString>

// What a bookmark reads as when the listener hands it on: copied as text, or
// exported with others as Markdown. The catalogue's texts and the notes are plain
// text: nothing in them is read as markup.
namespace BookmarkTexts {

// The address with the moment as a media fragment ("#t=754", whole seconds) in
// place of any fragment it had. An address that is not a web address is left as it
// is: the fragment would mean nothing there.
QString addressAt(const QString &address, qint64 positionMs);

// "title — speaker — 12:34 — note" on one line (line breaks as spaces, missing
// parts left out), then, when the item has an address, the address at the moment.
QString copyText(const Bookmark &bookmark);

// An item's heading: "title — speaker", either left out when missing.
QString heading(const ItemSnapshot &snapshot);

// One heading per item and one list item per bookmark, "- [12:34](address#t=754)
// note", a line break of a note kept as a hard line break. Consecutive bookmarks of
// one item are its group, in the order given.
QString markdown(const QList<Bookmark> &bookmarks);

// Text a Markdown renderer shows exactly as it is written: every character that
// could start markup, inline (emphasis, links, HTML, entities, code) or at the start
// of a line (headings, lists, quotes, rules), is escaped.
QString escapedForMarkdown(const QString &text);

} // namespace BookmarkTexts
