import QtQuick

// Tells when what lies at the point `at` of `backdrop` may have changed: an item on
// the way down from `backdrop` to the lists at that point moved, was resized, or had
// children shown, hidden, made or taken away (another section, another tab, a list
// made anew), or such a list scrolled or changed its length. After each change it
// looks again for what lies there. What the rows themselves show is not followed.
QtObject {
    id: watch
    required property Item backdrop
    property point at
    signal changed()
    onAtChanged: Qt.callLater(watch._look)

    // [signal, handler] of every connection made.
    property var _heard: []

    function _forget() {
        for (const [signal, handler] of _heard) {
            try {
                signal.disconnect(handler)
            } catch (e) {
                // its item is gone, and the connection with it
            }
        }
        _heard = []
    }
    function _listen(heard, signal, handler) {
        signal.connect(handler)
        heard.push([signal, handler])
    }
    // A list scrolled: what lies behind changed, the items on the way did not.
    function _onScroll() {
        watch.changed()
    }
    function _onShape() {
        watch.changed()
        Qt.callLater(watch._look)
    }
    // Listens to every shown item of `item` (in its own coordinates `x`, `y`) that
    // holds the point, down to the lists, whose rows are not gone into.
    function _walk(heard, item, x, y) {
        _listen(heard, item.xChanged, watch._onShape)
        _listen(heard, item.yChanged, watch._onShape)
        _listen(heard, item.widthChanged, watch._onShape)
        _listen(heard, item.heightChanged, watch._onShape)
        if (item.contentY !== undefined && item.flicking !== undefined) {
            _listen(heard, item.contentXChanged, watch._onScroll)
            _listen(heard, item.contentYChanged, watch._onScroll)
            _listen(heard, item.contentHeightChanged, watch._onScroll)
            return
        }
        _listen(heard, item.visibleChildrenChanged, watch._onShape)
        const children = item.visibleChildren
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            const p = item.mapToItem(child, x, y)
            if (p.x >= 0 && p.y >= 0 && p.x < child.width && p.y < child.height)
                _walk(heard, child, p.x, p.y)
        }
    }
    function _look() {
        _forget()
        const heard = []
        if (backdrop)
            _walk(heard, backdrop, at.x, at.y)
        _heard = heard
    }

    Component.onCompleted: _look()
    Component.onDestruction: _forget()
}
