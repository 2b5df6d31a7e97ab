import QtQuick
import Quilmer

// The mini player over the bottom of the home screen; takes no room while nothing is loaded.
Item {
    implicitHeight: 0
}
