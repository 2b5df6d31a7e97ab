import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilmer

// Over a list the search or the speaker and year choices have narrowed to nothing:
// says so, what was searched, and what hides the rows. When the choices hide rows
// (`hidden` of them, those the search would find without them), a button lifts the
// choices: "清除筛选", or with a search "搜索全部", which keeps the search.
Item {
    id: view
    property string term
    // The restricting choices as the window names them (Texts.filtersNamed); empty: none.
    property string filters
    property int hidden: 0
    signal clearFiltersRequested()

    readonly property string headline: term === "" ? Texts.noFilteredRows() : qsTr("没有找到")
    readonly property string why: filters === "" || hidden === 0 ? ""
                                : term === "" ? Texts.hiddenByChoices(filters)
                                : Texts.foundWithoutChoices(filters, hidden)

    function focusDefault() {
        if (!clear.visible)
            return false
        clear.forceActiveFocus(Qt.OtherFocusReason)
        return true
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: term === "" ? headline : qsTr("没有找到 %1").arg(view.term)
    Accessible.description: why

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360)
        spacing: 8

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: view.term === "" ? "filter_list" : "search_off"
            size: 36
            color: Theme.colorOnSurfaceVariant
        }
        Label {
            objectName: "noResults"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: view.headline
            font.pixelSize: 17
            font.weight: Font.Medium
        }
        Label {
            objectName: "searchedFor"
            visible: view.term !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: qsTr("“%1”").arg(view.term)
            color: Theme.colorOnSurfaceVariant
        }
        Label {
            objectName: "hiddenBy"
            visible: text !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: view.why
            color: Theme.colorOnSurfaceVariant
        }
        // Flat, as the problem view's retry.
        Button {
            id: clear
            objectName: "clearFiltersButton"
            Layout.alignment: Qt.AlignHCenter
            visible: view.why !== ""
            flat: true
            Material.foreground: Theme.primary
            text: view.term === "" ? qsTr("清除筛选") : qsTr("搜索全部")
            Accessible.name: text
            onClicked: view.clearFiltersRequested()
        }
    }
}
