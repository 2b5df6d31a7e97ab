.pragma library

// Whether `item` is `ancestor` or lies anywhere inside it (visual parents).
function isInside(item, ancestor) {
    for (let p = item; p; p = p.parent) {
        if (p === ancestor)
            return true
    }
    return false
}

// `item`'s rectangle in `other`'s coordinates, as item.mapToItem(other, ...) gives
// it. Unlike mapToItem() alone, a binding that calls this is re-evaluated when
// either item or any of their parents moves: their positions are read here.
function rectIn(item, other) {
    for (const start of [item, other]) {
        for (let p = start; p; p = p.parent)
            void (p.x + p.y)
    }
    return item.mapToItem(other, 0, 0, item.width, item.height)
}
