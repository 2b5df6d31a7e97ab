.pragma library

// The side to decode a picture at for a place `shown` px across: twice it, for
// dense screens, in steps of 128 px, so a catalogue's large picture is not held at
// full size and a resize decodes it again only now and then. -1 (the picture's own
// size) while the place has none yet.
function side(shown) {
    return shown > 0 ? Math.ceil(shown * 2 / 128) * 128 : -1
}

// The picture at `address` with its corners rounded to `radius` px on a place
// `shown` px wide (a circle at half the side), cut once as it is decoded. The radius
// goes as a share of the width, in steps of 8 % (so within 4 % of the one asked
// for): a resize loads the picture again only now and then, as `side` does.
// `aspect`: the width / height to crop the picture to first; 0 keeps its shape.
// Nothing ("") until the place has a width.
function rounded(address, radius, shown, aspect) {
    if (address === "" || !(shown > 0))
        return ""
    const share = radius / shown
    const step = Math.log(1.08)
    const stepped = share >= 0.5 ? 0.5 : Math.pow(1.08, Math.round(Math.log(share) / step))
    return "image://rounded/" + stepped + "/" + (aspect > 0 ? aspect : 0) + "/" + encodeURIComponent(address)
}
