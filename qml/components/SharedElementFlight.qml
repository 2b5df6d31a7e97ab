import QtQuick

// One shared element on its way between two pages: a live picture of the item
// on the page that goes, flying to where the same element sits on the page that
// comes. Both ends are hidden during the flight; the destination is followed
// while it settles (its page may still be laying itself out).
ShaderEffectSource {
    id: flight
    objectName: "sharedElementFlight"
    property Item target
    property int duration: 300
    property real progress

    property rect from: {
        const r = sourceItem.mapToItem(parent, 0, 0, sourceItem.width, sourceItem.height)
        return Qt.rect(r.x, r.y, r.width, r.height)
    }
    function lerp(a: real, b: real): real { return a + (b - a) * progress }
    function destination() {
        progress // followed every frame
        return target ? target.mapToItem(parent, 0, 0, target.width, target.height) : from
    }

    x: lerp(from.x, destination().x)
    y: lerp(from.y, destination().y)
    width: lerp(from.width, destination().width)
    height: lerp(from.height, destination().height)
    hideSource: true
    live: true
    z: 1000

    NumberAnimation on progress {
        id: travel
        from: 0
        to: 1
        duration: flight.duration
        easing.type: Easing.InOutCubic
        running: false
        onFinished: flight.land()
    }

    function land() {
        if (target)
            target.opacity = 1
        flight.destroy()
    }

    Component.onCompleted: {
        // `from` is read once: the source's page may move (fade, slide) meanwhile.
        from = from
        if (target)
            target.opacity = 0
        travel.start()
    }
    Component.onDestruction: if (target) target.opacity = 1
}
