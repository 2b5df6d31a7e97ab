pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Catalogue

// Over a list with no rows: a spinner while its catalogue is on its way, then why
// there is nothing (none sent, or the download's failure) and a button that runs
// the same refresh as the pull gesture. Made only while it shows.
//
// Its parts are made by Repeaters of one or none, not Loaders: a Loader cannot
// make a component that reads this file's ids.
Item {
    id: root
    property CatalogueAvailability availability
    // The list's pull-to-refresh, whose refresh the button runs.
    property PullToRefresh pull
    readonly property string reason: availability && visible ? Texts.emptyList(availability.reason) : ""

    // The keyboard's place while it shows a problem: its retry button; whether it took it.
    function focusDefault() {
        const shown = problem.count > 0 ? problem.itemAt(0) as ProblemView : null
        return shown !== null && shown.focusDefault()
    }

    // The spinner waits a moment: a list that fills at once never shows it (and the
    // first frame does not wait for it).
    Repeater {
        model: root.visible && root.reason === "" ? 1 : 0
        Item {
            id: loading
            property bool late: false
            anchors.fill: parent
            Timer {
                interval: 500
                running: true
                onTriggered: loading.late = true
            }
            Repeater {
                model: loading.late ? 1 : 0
                BusyIndicator {
                    anchors.centerIn: parent
                    running: true
                }
            }
        }
    }
    Repeater {
        id: problem
        model: root.visible && root.reason !== "" ? 1 : 0
        ProblemView {
            anchors.fill: parent
            color: "transparent"
            headline: root.reason
            busy: root.pull !== null && root.pull.busy
            onRetryRequested: root.pull.begin()
        }
    }
}
