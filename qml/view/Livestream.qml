import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Catalogue
import Quilmer.Route

// The live section: the live streams of the local catalogue; a tap opens one,
// pulling down downloads the live catalogue again.
Page {
    id: screen
    background: Rectangle { color: Theme.surface }

    header: TitleBar { title: qsTr("直播") }

    LivestreamList {
        id: liveStreams
        Component.onCompleted: _fetchLivestream()
    }

    PullToRefresh {
        id: pull
        anchors.fill: parent
        refresh: () => liveStreams._livestreamDown()

        ListView {
            id: list
            objectName: "livestreamList"
            model: liveStreams
            Accessible.role: Accessible.List
            Accessible.name: qsTr("直播列表")
            bottomMargin: 77 // room for the mini player

            delegate: ItemDelegate {
                required property int index
                required property var model
                width: ListView.view.width
                text: model.title
                Accessible.name: Texts.titleOrUntitled(model.title)
                // The catalogue's title is shown as the text it is, never as markup.
                contentItem: Label {
                    text: parent.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: Router.push("/playStream/" + model.id)

                // A hairline between rows that takes no height of its own.
                Rectangle {
                    visible: index > 0
                    width: parent.width
                    height: 0.5
                    color: Theme.outlineVariant
                }
            }
        }
    }

    EmptyListView {
        anchors.fill: parent
        visible: list.count === 0
        availability: liveStreams.availability
        pull: pull
    }
}
