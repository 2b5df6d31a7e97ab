.pragma library

// Whether `item` is `ancestor` or lies anywhere inside it (visual parents).
function isInside(item, ancestor) {
    for (let p = item; p; p = p.parent) {
        if (p === ancestor)
            return true
    }
    return false
}
