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
    function _listen(signal, handler) {
        signal.connect(handler)
        _heard.push([signal, handler])
    }
    // A list scrolled: what lies behind changed, the items on the way did not.
    function _onScroll() {
        watch.changed()
    }
    function _onShape() {
        watch.changed()
        Qt.callLater(watch._look)
    }
    // Every shown item of `item` (in its own coordinates `x`, `y`) that holds the
    // point, down to the lists, whose rows are not gone into.
    function _walk(item, x, y) {
        _listen(item.xChanged, watch._onShape)
        _listen(item.yChanged, watch._onShape)
        _listen(item.widthChanged, watch._onShape)
        _listen(item.heightChanged, watch._onShape)
        if (item.contentY !== undefined && item.flicking !== undefined) {
            _listen(item.contentXChanged, watch._onScroll)
            _listen(item.contentYChanged, watch._onScroll)
            _listen(item.contentHeightChanged, watch._onScroll)
            return
        }
        _listen(item.visibleChildrenChanged, watch._onShape)
        const children = item.visibleChildren
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            const p = item.mapToItem(child, x, y)
            if (p.x >= 0 && p.y >= 0 && p.x < child.width && p.y < child.height)
                _walk(child, p.x, p.y)
        }
    }
    function _look() {
        _forget()
        if (backdrop)
            _walk(backdrop, at.x, at.y)
    }

    Component.onCompleted: _look()
    Component.onDestruction: _forget()
}
