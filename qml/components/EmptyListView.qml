import QtQuick
import QtQuick.Controls
import Quilmer
import Quilmer.Catalogue

// Over a list with no rows: a spinner while its catalogue is on its way, then why
// there is nothing (none sent, or the download's failure) and a button that runs
// the same refresh as the pull gesture. Made only while it shows.
Loader {
    id: root
    property CatalogueAvailability availability
    // The list's pull-to-refresh, whose refresh the button runs.
    property PullToRefresh pull
    readonly property string reason: availability && visible ? Texts.emptyList(availability.reason) : ""

    active: visible
    // The keyboard's place while it shows a problem: its retry button; whether it took it.
    function focusDefault() {
        const shown = item as ProblemView
        return shown !== null && shown.focusDefault()
    }
    sourceComponent: root.reason === "" ? loading : problem

    // The spinner waits a moment: a list that fills at once never shows it (and the
    // first frame does not wait for it).
    Component {
        id: loading
        Item {
            Timer {
                interval: 500
                running: true
                onTriggered: spinner.active = true
            }
            Loader {
                id: spinner
                anchors.centerIn: parent
                active: false
                sourceComponent: BusyIndicator { running: true }
            }
        }
    }
    Component {
        id: problem
        ProblemView {
            color: "transparent"
            headline: root.reason
            busy: root.pull !== null && root.pull.busy
            onRetryRequested: root.pull.begin()
        }
    }
}
