pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quilmer
import Quilmer.Catalogue

// What every list screen is made of: the speaker and year filters when the screen has
// them, a banner while the last download failed (StaleListBanner), then the pull-to-refresh area around the list or grid the screen makes, and over
// it, while that has no rows, why (EmptyListView: on its way, none sent, the download's
// failure) or, when the search or the filters narrowed it to nothing, what did and the
// way out (NoResultsView). The
// screen brings its catalogue, its rows and its layout.
Item {
    id: skeleton

    // The screen's list model (a CatalogueList, or the live list), and its availability,
    // which says why a list has no rows.
    required property QtObject catalogue
    required property CatalogueAvailability availability
    // Whether the catalogue's speaker and year filters head the list.
    property bool filters: false
    // What a pull runs (see PullToRefresh).
    property var refresh: null
    // The list or grid; made again when it changes.
    property Component view
    // The search text narrowing the list; a screen without a search leaves it empty.
    property string searchText
    // The list or grid now made.
    readonly property ItemView shownView: pull.flickable

    readonly property string searchTerm: searchText.trim()
    readonly property bool noRows: shownView !== null && shownView.count === 0
    // Narrowed by the user to nothing: the empty list then says nothing of the catalogue.
    readonly property int hiddenByFilters: filtered !== null ? filtered.hiddenByFilters : 0
    readonly property bool narrowed: searchTerm !== "" || hiddenByFilters > 0
    // The catalogue whose filters head the list, if any.
    readonly property CatalogueList filtered: filters ? catalogue as CatalogueList : null

    // The keyboard's place: the list, or the empty view's button while it offers one.
    function focusDefault() {
        if (shownView && (!noRows || !(narrowed ? noResults.focusDefault() : empty.focusDefault())))
            shownView.forceActiveFocus(Qt.OtherFocusReason)
    }

    // A reset model leaves no current row; the keyboard needs one.
    function keepCurrentRow() {
        if (shownView && shownView.count > 0 && shownView.currentIndex < 0)
            shownView.currentIndex = 0
    }
    onShownViewChanged: keepCurrentRow()

    // F5 and Ctrl+R refresh the list shown, as a pull does; a list under another page,
    // or another tab's, is not shown.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: skeleton.visible && skeleton.refresh !== null && pull.status !== "refreshing"
        onActivated: pull.begin()
    }
    Connections {
        target: skeleton.shownView
        function onCountChanged() { skeleton.keepCurrentRow() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Made by a Repeater, which puts the row in the column itself: its dropdowns are
        // sized as a part of the column's layout, as they always were. In a Loader the
        // row would be laid out on its own, and its dropdowns at other widths.
        Repeater {
            model: skeleton.filters ? 1 : 0
            CatalogueFilters {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                catalogue: skeleton.filtered
            }
        }

        StaleListBanner {
            Layout.fillWidth: true
            availability: skeleton.availability
            pull: pull
            hasRows: skeleton.shownView !== null && !skeleton.noRows
        }

        PullToRefresh {
            id: pull
            Layout.fillWidth: true
            Layout.fillHeight: true
            refresh: skeleton.refresh
            view: skeleton.view

            EmptyListView {
                id: empty
                anchors.fill: parent
                visible: skeleton.noRows && !skeleton.narrowed
                availability: skeleton.availability
                pull: pull
            }

            NoResultsView {
                id: noResults
                anchors.fill: parent
                visible: skeleton.noRows && skeleton.narrowed
                term: skeleton.searchTerm
                hidden: skeleton.hiddenByFilters
                filters: skeleton.filtered === null ? ""
                         : Texts.filtersNamed(skeleton.filtered.selectedSpeaker, skeleton.filtered.speakerRestricts,
                                              skeleton.filtered.selectedYear, skeleton.filtered.yearRestricts)
                onClearFiltersRequested: skeleton.filtered.clearFilters()
            }
        }
    }
}
