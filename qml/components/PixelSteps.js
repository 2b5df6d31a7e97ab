.pragma library

// How many whole pixels of a bar `length` px long show `position` of `total`: a bar
// handed a position several times a second changes, and has its window draw,
// only when this does (an hour's recording moves a phone-wide bar a pixel every
// ten seconds or so).
function filled(position, total, length) {
    if (!(total > 0) || !(length > 0))
        return 0
    return Math.round(Math.max(0, Math.min(1, position / total)) * length)
}
