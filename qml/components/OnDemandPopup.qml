import QtQuick

// A pop-up (a menu, the queue) made the first time it is opened and kept from then
// on. Most visits to a page never open its menus, and a closed pop-up would still
// hold all its rows, its list's delegates included.
QtObject {
    // What to make: a Component whose root is a Popup.
    required property Component popup
    // The item it is shown over, as if it had been declared there.
    required property Item parentItem
    // The pop-up once made; null until the first open().
    property var made: null
    readonly property bool opened: made !== null && made.visible

    // The pop-up, made now if it was not yet; not opened.
    function make() {
        if (!made)
            made = popup.createObject(parentItem)
        return made
    }

    function open() {
        make().open()
    }
}
