// Finds the first visible item under root whose accessible name is name.
function byName(root, name) {
    if (!root)
        return null
    const kids = root.children || []
    for (let i = 0; i < kids.length; ++i) {
        const kid = kids[i]
        if (!kid.visible)
            continue
        if (kid.Accessible.name === name)
            return kid
        const found = byName(kid, name)
        if (found)
            return found
    }
    return null
}
