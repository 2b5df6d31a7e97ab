import QtQuick
import QtQuick.Layouts
import Quilmer
import Quilmer.Catalogue

// The speaker and year dropdowns over a catalogue list, side by side, each at most
// half of the row. A choice filters with the new value and keeps the other; each
// list offers the values that give rows with the other's choice (CatalogueList).
// While a dropdown narrows nothing ("全部", or nothing chosen) it reads its label.
RowLayout {
    id: row
    required property CatalogueList catalogue
    spacing: 8

    FilterDropdown {
        objectName: "speakerDropdown"
        Layout.fillWidth: true
        Layout.preferredWidth: row.width / 2
        hint: qsTr("传道人")
        model: row.catalogue.speakers
        chosen: row.catalogue.selectedSpeaker
        hasChoice: row.catalogue.speakerRestricts
        onPicked: (value) => row.catalogue._loadSpeaker(value)
    }
    FilterDropdown {
        objectName: "yearDropdown"
        Layout.fillWidth: true
        Layout.preferredWidth: row.width / 2
        hint: qsTr("年份")
        model: row.catalogue.years
        chosen: row.catalogue.selectedYear
        hasChoice: row.catalogue.yearRestricts
        onPicked: (value) => row.catalogue._loadYear(value)
    }
}
