pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Common
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Interaction

// The context menu of an entry's row or tile, one for a whole list, made the first
// time it opens: a right click, a long press, the Menu key or Shift+F10 on a row
// opens it there (openAt). What it offers: the entry played next or added to the
// queue (a video: its sound), marked a favourite or not, heard (a video: seen) to
// its end or not, its address copied, and downloaded (or its download deleted, or
// fetched again from the address the catalogue now gives).
Item {
    id: root
    anchors.fill: parent
    // The list the entry is a row of (a catalogue list or one of "我的"), and the row.
    property var list: null
    property int row: -1
    property bool isVideo: false
    property bool finished: false
    property bool favourite: false
    property string address: ""
    property string itemId: ""
    property int downloadState: Downloads.None
    property bool downloadStale: false

    // entry: { list, row, isVideo, finished, favourite, address, itemId, downloadState, downloadStale }
    function openAt(item: Item, x: real, y: real, entry: var) {
        root.list = entry.list
        root.row = entry.row
        root.isVideo = entry.isVideo
        root.finished = entry.finished
        root.favourite = entry.favourite
        root.address = entry.address || ""
        root.itemId = entry.itemId || ""
        root.downloadState = entry.downloadState || Downloads.None
        root.downloadStale = entry.downloadStale === true
        // Opened over the whole list, at the row's point: a pop-up moved into a row
        // would tell a screen reader (and the tests) the row's place, not its own.
        const menu = popup.make()
        const at = item.mapToItem(root, x, y)
        menu.x = at.x
        menu.y = at.y
        menu.open()
        // Opened by a key, the keys go on in it, on its first entry.
        if (KeyboardFocus.visible)
            menu.currentIndex = 0
    }

    OnDemandPopup {
        id: popup
        parentItem: root
        popup: Component {
            Menu {
                objectName: "rowMenu"
                MenuItem {
                    objectName: "playNextEntry"
                    text: qsTr("下一首播放")
                    Accessible.name: text
                    onTriggered: {
                        Notices.post(PlayRequests.playNextOf(root.list, root.row) ? qsTr("将在下一首播放")
                                                                                   : qsTr("这一项没有可播放的地址"))
                    }
                }
                MenuItem {
                    objectName: "addToQueueEntry"
                    text: qsTr("添加到播放队列")
                    Accessible.name: text
                    onTriggered: {
                        Notices.post(PlayRequests.addToQueueOf(root.list, root.row) ? qsTr("已添加到播放队列")
                                                                                     : qsTr("这一项没有可播放的地址"))
                    }
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "favouriteEntry"
                    text: root.favourite ? qsTr("取消收藏") : qsTr("收藏")
                    Accessible.name: text
                    onTriggered: root.list.setFavourite(root.row, !root.favourite)
                }
                MenuItem {
                    readonly property string label: root.finished ? (root.isVideo ? qsTr("标为未看完") : qsTr("标为未听完"))
                                                                  : (root.isVideo ? qsTr("标为已看完") : qsTr("标为已听完"))
                    objectName: "finishedEntry"
                    text: label
                    Accessible.name: label
                    onTriggered: root.list.setFinished(root.row, !root.finished)
                }
                MenuItem {
                    objectName: "downloadEntry"
                    text: root.downloadState === Downloads.None ? qsTr("下载")
                          : root.downloadStale ? qsTr("重新下载") : qsTr("删除下载")
                    Accessible.name: text
                    enabled: root.downloadState !== Downloads.None || root.address !== ""
                    onTriggered: {
                        if (root.downloadState === Downloads.None) {
                            if (root.list.download(root.row, false))
                                Notices.post(qsTr("已加入下载"))
                        } else if (root.downloadStale) {
                            root.list.download(root.row, true)
                        } else {
                            Downloads.remove(root.isVideo, root.itemId)
                        }
                    }
                }
                MenuItem {
                    objectName: "copyLinkEntry"
                    text: qsTr("复制链接")
                    Accessible.name: text
                    enabled: root.address !== ""
                    onTriggered: {
                        root.list.copyLink(root.row)
                        Notices.post(qsTr("链接已复制"))
                    }
                }
            }
        }
    }
}
