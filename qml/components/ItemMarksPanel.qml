pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Common
import Quilmer.Catalogue
import Quilmer.Interaction

// What the listener keeps of the item a page plays: the heart (a favourite), a
// bookmark at the moment playing ("添加书签", or B on the page), with a note, the
// item's download (asked for, paused or resumed here, with its progress), and the
// item's bookmarks: a tap goes to that moment.
Column {
    id: panel
    // The item's marks (its ItemMarks), and where its playback is, in milliseconds.
    required property ItemMarks marks
    property real positionMs: 0
    signal seekRequested(real positionMs)
    // A bookmark just added, once its note is written or let be: a page that scrolls
    // shows it.
    signal bookmarkShown(Item row)

    spacing: 4
    // The bookmark whose note the editor holds.
    property string editingId: ""

    // Marks the moment playing and asks for its note.
    function addBookmark() {
        if (panel.marks.itemId === "")
            return
        const moment = Math.max(0, Math.floor(panel.positionMs / 1000) * 1000)
        const id = panel.marks.addBookmark(moment)
        Notices.post(qsTr("已添加书签"))
        panel.editingId = id
        panel.adding = true
        noteEditor.edit(TimeText.format(moment), "")
    }
    // Whether the editor holds the note of a bookmark just added.
    property bool adding: false
    function showAdded() {
        if (!panel.adding)
            return
        panel.adding = false
        const row = bookmarkRows.itemAt(panel.marks.bookmarks.rowOf(panel.editingId))
        if (row)
            panel.bookmarkShown(row)
    }

    RowLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        ToolButton {
            objectName: "favouriteButton"
            focusPolicy: Qt.TabFocus
            enabled: panel.marks.itemId !== ""
            checkable: true
            checked: panel.marks.favourite
            Accessible.name: qsTr("收藏")
            ToolTip.visible: hovered
            ToolTip.text: panel.marks.favourite ? qsTr("取消收藏") : qsTr("收藏")
            contentItem: MaterialIcon {
                name: panel.marks.favourite ? "favorite" : "favorite_border"
                color: panel.marks.favourite ? Theme.redAccent : Theme.colorOnSurface
            }
            onClicked: {
                panel.marks.favourite = !panel.marks.favourite
                checked = Qt.binding(() => panel.marks.favourite)
            }
        }
        ToolButton {
            objectName: "addBookmarkButton"
            focusPolicy: Qt.TabFocus
            enabled: panel.marks.itemId !== ""
            Accessible.name: qsTr("添加书签")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("添加书签 (B)")
            contentItem: MaterialIcon { name: "bookmark_add" }
            onClicked: panel.addBookmark()
        }
        ToolButton {
            id: downloadButton
            objectName: "downloadButton"
            readonly property bool isVideo: panel.marks.kind === "video"
            readonly property int state: Downloads.revision >= 0 ? Downloads.stateOf(isVideo, panel.marks.itemId) : Downloads.None
            readonly property string address: panel.marks.address
            readonly property bool stale: Downloads.revision >= 0 && Downloads.isStale(isVideo, panel.marks.itemId, address)
            readonly property string label: state === Downloads.None ? qsTr("下载")
                                            : stale ? qsTr("重新下载")
                                            : state === Downloads.Finished ? qsTr("已下载")
                                            : state === Downloads.Running || state === Downloads.Queued ? qsTr("暂停下载")
                                            : qsTr("继续下载")
            focusPolicy: Qt.TabFocus
            enabled: panel.marks.itemId !== "" && (state !== Downloads.None || address !== "")
            Accessible.name: label
            ToolTip.visible: hovered
            ToolTip.text: label
            contentItem: MaterialIcon {
                name: downloadButton.state === Downloads.None || downloadButton.stale ? "file_download"
                      : downloadButton.state === Downloads.Finished ? "offline_pin"
                      : downloadButton.state === Downloads.Running || downloadButton.state === Downloads.Queued ? "pause"
                      : "play_for_work"
                color: downloadButton.state === Downloads.Finished && !downloadButton.stale ? Theme.redAccent : Theme.colorOnSurface
            }
            onClicked: {
                if (state === Downloads.None || stale) {
                    if (panel.marks.download(stale))
                        Notices.post(qsTr("已加入下载"))
                } else if (state === Downloads.Running || state === Downloads.Queued) {
                    Downloads.pause(isVideo, panel.marks.itemId)
                } else if (state !== Downloads.Finished) {
                    Downloads.resume(isVideo, panel.marks.itemId)
                }
            }
        }
        Label {
            objectName: "downloadProgress"
            readonly property string progress: downloadButton.state === Downloads.None || Downloads.revision < 0 ? ""
                                                : Downloads.progressText(downloadButton.isVideo, panel.marks.itemId)
            visible: progress !== "" && downloadButton.state !== Downloads.Finished
            text: progress
            font.pixelSize: 12
            color: Theme.colorOnSurfaceVariant
            Accessible.name: text
        }
    }

    Label {
        visible: bookmarkRows.count > 0
        width: parent.width
        topPadding: 12
        text: qsTr("书签")
        font.weight: Font.Medium
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Repeater {
        id: bookmarkRows
        model: panel.marks.bookmarks
        delegate: BookmarkRow {
            required property string bookmarkId
            required property real positionMs
            objectName: "bookmarkRow"
            width: panel.width
            focusPolicy: Qt.TabFocus
            onClicked: panel.seekRequested(positionMs)
            onCopyRequested: {
                panel.marks.bookmarks.copy(index)
                Notices.post(qsTr("书签已复制"))
            }
            onEditRequested: {
                panel.editingId = bookmarkId
                noteEditor.edit(timeText, note)
            }
            onDeleteRequested: panel.marks.bookmarks.remove(index)
        }
    }

    BookmarkNoteEditor {
        id: noteEditor
        parent: Overlay.overlay
        onSaved: (note) => panel.marks.bookmarks.setNote(panel.marks.bookmarks.rowOf(panel.editingId), note)
        onClosed: panel.showAdded()
    }
}
