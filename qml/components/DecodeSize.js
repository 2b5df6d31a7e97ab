.pragma library

// The side to decode a picture at for a place `shown` px across: twice it, for
// dense screens, in steps of 128 px, so a catalogue's large picture is not held at
// full size and a resize decodes it again only now and then. -1 (the picture's own
// size) while the place has none yet.
function side(shown) {
    return shown > 0 ? Math.ceil(shown * 2 / 128) * 128 : -1
}
