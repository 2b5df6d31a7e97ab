import QtQuick
import Quilmer

// Plays one stream of the live catalogue; it starts by itself once ready.
PlayerPage {
    pageTitle: qsTr("直播")
    table: "livestream"
    startsPlaying: true
}
