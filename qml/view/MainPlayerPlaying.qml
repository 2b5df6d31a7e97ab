import QtQuick
import QtQuick.Controls
import Quilmer

// The now-playing page (controls to come).
Page {
    background: Rectangle { color: Theme.surface }
    header: TitleBar { title: ""; showBack: true }
}
