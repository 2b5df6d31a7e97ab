import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quilmer

// The keys of the whole window in one list (F1 or Ctrl+?). Each key works where it
// says; what a focused control takes (a slider its arrows, a button Space) stays its.
Dialog {
    id: help
    objectName: "keysHelp"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 32)
    title: qsTr("键盘快捷键")
    standardButtons: Dialog.Close
    onOpened: keys.forceActiveFocus(Qt.OtherFocusReason)

    readonly property var entries: [
        [qsTr("空格"), qsTr("播放或暂停")],
        [qsTr("← / →"), qsTr("后退或前进 10 秒")],
        [qsTr("+ / -，Ctrl+↑ / Ctrl+↓"), qsTr("调高或调低音量（正在播放页）")],
        [qsTr("M"), qsTr("静音")],
        [qsTr("N / P"), qsTr("下一首或上一首（正在播放页）")],
        [qsTr("L"), qsTr("%1（正在播放页）").arg(Texts.levelling)],
        [qsTr("B"), qsTr("添加书签（正在播放页、视频页）")],
        [qsTr("F"), qsTr("全屏（视频）")],
        [qsTr("End"), qsTr("回到直播（直播）")],
        [qsTr("F5，Ctrl+R"), qsTr("刷新列表")],
        [qsTr("Ctrl+F"), qsTr("搜索")],
        [qsTr("Menu，Shift+F10"), qsTr("打开所选行的菜单")],
        [qsTr("Ctrl+↑ / Ctrl+↓"), qsTr("在播放队列中移动所选项")],
        [qsTr("Esc，Alt+←"), qsTr("返回")],
        [qsTr("F1，Ctrl+?"), qsTr("显示这个列表")],
        [qsTr("Ctrl+Q"), qsTr("退出")],
    ]

    ListView {
        id: keys
        objectName: "keysList"
        anchors.fill: parent
        implicitHeight: contentHeight
        clip: true
        model: help.entries
        Accessible.role: Accessible.List
        Accessible.name: help.title
        delegate: ItemDelegate {
            id: entry
            required property var modelData
            required property int index
            width: ListView.view.width
            focus: ListView.isCurrentItem
            Accessible.name: modelData[0] + "：" + modelData[1]
            contentItem: RowLayout {
                spacing: 16
                Label {
                    Layout.preferredWidth: 170
                    text: entry.modelData[0]
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: entry.modelData[1]
                    wrapMode: Text.Wrap
                    color: Theme.colorOnSurfaceVariant
                }
            }
        }
    }
}
