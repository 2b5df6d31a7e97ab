pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Catalogue
import Quilmer.Route

// The live section: the live streams of the local catalogue; a tap opens one,
// pulling down downloads the live catalogue again.
Page {
    id: screen
    title: qsTr("直播")
    background: Rectangle { color: Theme.surface }

    function focusDefault() { skeleton.focusDefault() }

    header: TitleBar { title: qsTr("直播") }

    LivestreamList {
        id: liveStreams
        Component.onCompleted: _fetchLivestream()
    }

    ListScreen {
        id: skeleton
        anchors.fill: parent
        catalogue: liveStreams
        availability: liveStreams.availability
        refresh: () => liveStreams._livestreamDown()

        view: ListView {
            id: list
            objectName: "livestreamList"
            model: liveStreams
            Accessible.role: Accessible.List
            Accessible.name: qsTr("直播列表")
            bottomMargin: Metrics.miniPlayerHeight // room for the mini player
            Keys.onPressed: (event) => ListKeys.handle(list, event, ListView.Contain)

            delegate: ItemDelegate {
                id: row
                required property int index
                required property var model
                width: ListView.view.width
                text: model.title
                // The list is one stop in the Tab order: its current row.
                focus: ListView.isCurrentItem
                focusPolicy: ListView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus
                Accessible.focusable: true
                Accessible.name: Texts.titleOrUntitled(model.title)
                // The catalogue's title is shown as the text it is, never as markup.
                contentItem: Label {
                    text: row.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    ListView.view.currentIndex = index
                    Router.push("/playStream/" + model.id)
                }

                // A hairline between rows that takes no height of its own.
                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: Metrics.hairline
                    color: Theme.outlineVariant
                }
            }
        }
    }
}
