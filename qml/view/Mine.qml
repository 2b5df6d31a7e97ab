pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer
import Quilmer.Common
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Interaction
import Quilmer.Route

// The listener's own ("我的"): what they are in the middle of, what they played
// lately, their favourites, their bookmarks and their downloads, from the library,
// so an item shows and plays when the catalogue no longer lists it. A tap plays a recording from its
// place with the rest of the list's recordings as its queue, or opens a video's
// page; a bookmark's tap plays its item from that moment.
Page {
    id: mine
    title: qsTr("我的")
    background: Rectangle { color: Theme.surface }

    function focusDefault() {
        const tab = tabView.currentItem as LibraryTab
        if (tab)
            tab.focusDefault()
    }

    header: Column {
        TitleBar {
            width: parent.width
            title: qsTr("我的")
            ToolButton {
                objectName: "settingsButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                contentItem: MaterialIcon { name: "settings" }
                Accessible.name: Texts.settings
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: settingsDialog.open()
            }
        }
        LabelTabBar {
            id: tabs
            objectName: "mineTabs"
            width: parent.width
            labels: [qsTr("继续收听"), qsTr("最近播放"), qsTr("收藏"), qsTr("书签"), qsTr("下载")]
            Accessible.name: qsTr("我的")
        }
    }

    StackView {
        id: tabView
        anchors.fill: parent
        clip: true
        initialItem: inProgressTab
        Connections {
            target: tabs
            function onCurrentIndexChanged() {
                tabView.replace([inProgressTab, historyTab, favouritesTab, bookmarksTab, downloadsTab][tabs.currentIndex])
            }
        }
    }

    OnDemandPopup {
        id: settingsDialog
        parentItem: mine
        popup: Component { SettingsDialog {} }
    }

    Component { id: inProgressTab; LibraryTab { shows: LibraryList.InProgress; emptyText: qsTr("还没有听到一半的录音或视频") } }
    Component { id: historyTab; LibraryTab { shows: LibraryList.RecentlyPlayed; emptyText: qsTr("还没有播放记录") } }
    Component { id: favouritesTab; LibraryTab { shows: LibraryList.Favourites; emptyText: qsTr("还没有收藏") } }
    Component { id: bookmarksTab; BookmarksTab {} }
    Component { id: downloadsTab; DownloadsTab {} }

    // What a tab says while it has no rows, wrapped to the tab's width.
    component EmptyNote: Label {
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.colorOnSurfaceVariant
        Accessible.name: text
    }

    // One of the lists, with its rows and, for the history, the way to clear it.
    component LibraryTab: Item {
        id: tab
        property alias shows: entries.shows
        property string emptyText

        function focusDefault() {
            if (list.count > 0)
                list.forceActiveFocus(Qt.OtherFocusReason)
            else if (clear.visible)
                clear.forceActiveFocus(Qt.OtherFocusReason)
        }

        function play(row: int): void {
            if (entries.isVideo(row)) {
                Router.push("/playVideo/" + entries.idAt(row))
                return
            }
            Router.push("/mainPlayerPlaying")
            PlayRequests.playQueueOf(entries, row)
        }

        LibraryList { id: entries }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Button {
                id: clear
                objectName: "clearHistory"
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 8
                visible: entries.shows === LibraryList.RecentlyPlayed && entries.count > 0
                flat: true
                text: qsTr("清除记录")
                Accessible.name: text
                onClicked: confirm.open()
            }

            ListView {
                id: list
                objectName: ["inProgressList", "historyList", "favouritesList"][entries.shows]
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: entries
                clip: true
                Accessible.role: Accessible.List
                Accessible.name: [qsTr("继续收听"), qsTr("最近播放"), qsTr("收藏")][entries.shows]
                bottomMargin: Metrics.miniPlayerHeight // room for the mini player
                reuseItems: true
                Keys.onPressed: (event) => ListKeys.handle(list, event, ListView.Contain)
                // A reset model leaves no current row; the keyboard needs one.
                onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0

                delegate: ItemDelegate {
                    id: rowItem
                    required property int index
                    required property var model
                    width: ListView.view.width
                    height: 68
                    opacity: model.finished ? 0.6 : 1
                    focus: ListView.isCurrentItem
                    focusPolicy: ListView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus
                    Accessible.focusable: true
                    // In progress: how much is left; in the history: the day it was played.
                    readonly property string aside: entries.shows === LibraryList.RecentlyPlayed ? model.day
                                                    : model.progressText !== "" ? model.progressText : model.length
                    Accessible.name: Texts.rowName(model.title, model.number, model.speaker, aside)
                    onClicked: {
                        ListView.view.currentIndex = index
                        tab.play(index)
                    }
                    function openMenu(x: real, y: real): void {
                        ListView.view.currentIndex = index
                        rowMenu.openAt(rowItem, x, y, { list: entries, row: index, isVideo: model.isVideo, finished: model.finished,
                                                        favourite: model.favourite === true, address: model.url || "",
                                                        itemId: model.id, downloadState: model.downloadState,
                                                        downloadStale: model.downloadStale === true })
                    }
                    onPressAndHold: openMenu(width / 2, height / 2)
                    Keys.onPressed: (event) => {
                        if (ListKeys.opensMenu(event)) {
                            event.accepted = true
                            openMenu(24, height / 2)
                        }
                    }
                    ContextClick { onRequested: (x, y) => rowItem.openMenu(x, y) }

                    contentItem: RowLayout {
                        spacing: 12
                        Item {
                            Layout.preferredWidth: 44
                            Layout.preferredHeight: 44
                            CachedImage {
                                anchors.fill: parent
                                source: rowItem.model.thumbnail || ""
                                radius: rowItem.model.isVideo ? 6 : 22
                                decodeSize: Qt.size(88, 88)
                            }
                        }
                        Column {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                width: parent.width
                                text: Texts.titleOrUntitled(rowItem.model.title)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Label {
                                width: parent.width
                                text: rowItem.model.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 15 * 0.9
                                color: Theme.colorOnSurfaceVariant
                            }
                        }
                        Label {
                            readonly property string mark: Texts.downloadMark(rowItem.model.downloadState,
                                                                              rowItem.model.downloadProgress)
                            visible: mark !== ""
                            text: mark
                            font.pixelSize: 12
                            color: Theme.redAccent
                            Accessible.ignored: true
                        }
                        Label {
                            text: rowItem.aside
                            font.pixelSize: 13
                            color: Theme.colorOnSurfaceVariant
                            Accessible.ignored: true
                        }
                    }
                    Rectangle {
                        visible: rowItem.index > 0
                        width: parent.width
                        height: Metrics.hairline
                        color: Theme.outlineVariant
                    }
                    Rectangle {
                        visible: rowItem.model.progress > 0
                        anchors.bottom: parent.bottom
                        width: parent.width * rowItem.model.progress
                        height: 2
                        color: Theme.redAccent
                    }
                }
            }
        }

        EmptyNote {
            visible: entries.loaded && entries.count === 0
            text: tab.emptyText
        }

        RowMenu { id: rowMenu }

        Dialog {
            id: confirm
            objectName: "confirmClearHistory"
            anchors.centerIn: parent
            modal: true
            title: qsTr("清除播放记录？")
            Accessible.name: title
            Label { text: qsTr("收听位置和已听完的标记会保留。") }
            footer: DialogButtonBox {
                Button {
                    text: qsTr("清除")
                    Accessible.name: text
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                }
                Button {
                    text: qsTr("取消")
                    Accessible.name: text
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
            }
            onAccepted: entries.clearHistory()
        }
    }

    // Every bookmark, grouped by its item (the group with the newest bookmark first):
    // a tap plays the item from that moment; each can be copied, its note edited, or
    // deleted; all of them can be exported.
    component BookmarksTab: Item {
        id: bookmarksView
        function focusDefault() {
            if (bookmarkList.count > 0)
                bookmarkList.forceActiveFocus(Qt.OtherFocusReason)
            else
                exportButton.forceActiveFocus(Qt.OtherFocusReason)
        }

        BookmarkList { id: allBookmarks }

        function play(row: int, isVideo: bool, itemId: string, positionMs: real) {
            if (isVideo) {
                Router.push("/playVideo/" + itemId + "/" + Math.floor(positionMs))
                return
            }
            Router.push("/mainPlayerPlaying")
            PlayRequests.playQueueOf(allBookmarks, row)
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Button {
                id: exportButton
                objectName: "exportBookmarks"
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 8
                enabled: allBookmarks.count > 0
                flat: true
                text: qsTr("导出全部书签")
                Accessible.name: text
                onClicked: exportDialog.make().open()
            }

            ListView {
                id: bookmarkList
                objectName: "bookmarksList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: allBookmarks
                clip: true
                Accessible.role: Accessible.List
                Accessible.name: qsTr("书签")
                bottomMargin: Metrics.miniPlayerHeight // room for the mini player
                Keys.onPressed: (event) => ListKeys.handle(bookmarkList, event, ListView.Contain)
                onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0
                delegate: BookmarkRow {
                    required property string heading
                    required property string bookmarkId
                    required property string itemId
                    required property string title
                    required property bool isVideo
                    required property real positionMs
                    width: ListView.view.width
                    itemTitle: Texts.titleOrUntitled(title)
                    groupHeading: heading
                    focus: ListView.isCurrentItem
                    focusPolicy: ListView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus
                    Accessible.focusable: true
                    onClicked: {
                        ListView.view.currentIndex = index
                        bookmarksView.play(index, isVideo, itemId, positionMs)
                    }
                    onCopyRequested: {
                        allBookmarks.copy(index)
                        Notices.post(qsTr("书签已复制"))
                    }
                    onEditRequested: {
                        bookmarksView.editingId = bookmarkId
                        noteEditor.edit(timeText, note)
                    }
                    onDeleteRequested: allBookmarks.remove(index)
                }
            }
        }

        EmptyNote {
            visible: allBookmarks.count === 0
            text: qsTr("还没有书签：在正在播放页或视频页按“添加书签”")
        }

        // The bookmark whose note the editor holds.
        property string editingId: ""
        BookmarkNoteEditor {
            id: noteEditor
            parent: Overlay.overlay
            onSaved: (note) => allBookmarks.setNote(allBookmarks.rowOf(bookmarksView.editingId), note)
        }
        OnDemandPopup {
            id: exportDialog
            parentItem: bookmarksView
            popup: Component { BookmarkExportDialog { bookmarks: allBookmarks } }
        }
    }

    // Every download in the order asked, with its progress and what can be done with
    // it; a finished one plays from its file, with no network, even once the
    // catalogue drops it. Above: what they take and what the disk has free.
    component DownloadsTab: Item {
        id: downloadsView
        function focusDefault() {
            if (downloadList.count > 0)
                downloadList.forceActiveFocus(Qt.OtherFocusReason)
            else
                removeHeard.forceActiveFocus(Qt.OtherFocusReason)
        }

        DownloadList { id: downloads }

        function play(row: int): void {
            if (!downloads.canPlay(row)) {
                Notices.post(qsTr("下载完成后即可离线播放"))
                return
            }
            if (downloads.isVideo(row)) {
                Router.push("/playVideo/" + downloads.idAt(row))
                return
            }
            Router.push("/mainPlayerPlaying")
            PlayRequests.playQueueOf(downloads, row)
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                Label {
                    objectName: "downloadsSpace"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap // beside the button's longer English
                    text: Downloads.revision >= 0 ? Downloads.totalText + qsTr("，") + Downloads.freeText : ""
                    font.pixelSize: 13
                    color: Theme.colorOnSurfaceVariant
                    Accessible.name: text
                }
                Button {
                    id: removeHeard
                    objectName: "removeHeardDownloads"
                    flat: true
                    enabled: downloads.count > 0
                    text: qsTr("删除已听完的下载")
                    Accessible.name: text
                    onClicked: confirmRemoveHeard.open()
                }
            }

            ListView {
                id: downloadList
                objectName: "downloadsList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: downloads
                clip: true
                Accessible.role: Accessible.List
                Accessible.name: qsTr("下载")
                bottomMargin: Metrics.miniPlayerHeight // room for the mini player
                Keys.onPressed: (event) => ListKeys.handle(downloadList, event, ListView.Contain)
                onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0

                delegate: ItemDelegate {
                    id: downloadRow
                    required property int index
                    required property var model
                    readonly property bool running: model.downloadState === Downloads.Running
                                                    || model.downloadState === Downloads.Queued
                    readonly property bool finished: model.downloadState === Downloads.Finished
                    readonly property string status: finished ? qsTr("已下载") + " · " + model.downloadText : model.downloadText
                    width: ListView.view.width
                    height: 68
                    focus: ListView.isCurrentItem
                    focusPolicy: ListView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus
                    Accessible.focusable: true
                    Accessible.name: Texts.rowName(model.title, "", model.subtitle, status)
                    onClicked: {
                        ListView.view.currentIndex = index
                        downloadsView.play(index)
                    }

                    contentItem: RowLayout {
                        spacing: 8
                        Column {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                width: parent.width
                                text: Texts.titleOrUntitled(downloadRow.model.title)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Label {
                                objectName: "downloadText"
                                width: parent.width
                                text: downloadRow.status
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 13
                                color: downloadRow.finished ? Theme.redAccent : Theme.colorOnSurfaceVariant
                            }
                        }
                        ToolButton {
                            objectName: "pauseOrResumeDownload"
                            visible: !downloadRow.finished
                            focusPolicy: Qt.TabFocus
                            Accessible.name: downloadRow.running ? qsTr("暂停下载") : qsTr("继续下载")
                            ToolTip.visible: hovered
                            ToolTip.text: Accessible.name
                            contentItem: MaterialIcon { name: downloadRow.running ? "pause" : "play_arrow" }
                            onClicked: downloadRow.running ? downloads.pause(downloadRow.index) : downloads.resume(downloadRow.index)
                        }
                        ToolButton {
                            objectName: "removeDownload"
                            focusPolicy: Qt.TabFocus
                            Accessible.name: downloadRow.finished ? qsTr("删除下载") : qsTr("取消下载")
                            ToolTip.visible: hovered
                            ToolTip.text: Accessible.name
                            contentItem: MaterialIcon { name: downloadRow.finished ? "delete" : "close" }
                            onClicked: downloads.remove(downloadRow.index)
                        }
                    }
                    Rectangle {
                        visible: downloadRow.index > 0
                        width: parent.width
                        height: Metrics.hairline
                        color: Theme.outlineVariant
                    }
                    Rectangle {
                        visible: !downloadRow.finished && downloadRow.model.downloadProgress > 0
                        anchors.bottom: parent.bottom
                        width: parent.width * downloadRow.model.downloadProgress
                        height: 2
                        color: Theme.redAccent
                    }
                }
            }
        }

        EmptyNote {
            visible: downloads.count === 0
            text: qsTr("还没有下载：在列表的菜单、正在播放页或视频页按“下载”")
        }

        Dialog {
            id: confirmRemoveHeard
            objectName: "confirmRemoveHeardDownloads"
            anchors.centerIn: parent
            modal: true
            title: qsTr("删除已听完的下载？")
            Accessible.name: title
            Label { text: qsTr("已听完（已看完）的录音和视频的下载文件会被删除，收听记录会保留。") }
            footer: DialogButtonBox {
                Button {
                    text: qsTr("删除")
                    Accessible.name: text
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                }
                Button {
                    text: qsTr("取消")
                    Accessible.name: text
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
            }
            onAccepted: Notices.post(qsTr("已删除 %n 个下载", "", Downloads.removeHeard()))
        }
    }
}
