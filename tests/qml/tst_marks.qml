import QtQuick
import QtTest
import Quilmer.Catalogue

// The listener's marks as a page uses them: the heart, a bookmark added and noted,
// the favourites' list, and a bookmark copied to the system's clipboard.
Item {
    id: root

    ItemMarks {
        id: marks
        kind: "audio"
        itemId: "101"
        details: ({ id: "101", title: "音频101", artist: "甲", url: "http://127.0.0.1:9/a101.mp3", isVideo: false })
    }
    ItemMarks {
        id: nothingPlays
        kind: "audio"
        itemId: ""
        details: undefined
    }
    BookmarkList { id: all }
    LibraryList { id: favourites; shows: LibraryList.Favourites }
    TextEdit { id: pasted }

    TestCase {
        name: "Marks"

        function cleanup() {
            marks.favourite = false
            while (all.count > 0)
                all.remove(0)
        }

        function test_heartAndBookmarks() {
            verify(!marks.favourite)
            marks.favourite = true
            verify(marks.favourite)
            tryCompare(favourites, "count", 1)
            compare(nothingPlays.addBookmark(1000), "")

            const id = marks.addBookmark(754900.5)
            verify(id !== "")
            marks.bookmarks.setNote(marks.bookmarks.rowOf(id), "第一点\n第二点")
            compare(marks.bookmarks.count, 1)
            compare(all.count, 1)
            const copied = "音频101 — 甲 — 12:34 — 第一点 第二点\nhttp://127.0.0.1:9/a101.mp3#t=754"
            compare(all.copyText(0), copied)
            all.copy(0)
            pasted.paste()
            compare(pasted.text, copied)
        }
    }
}
