.pragma library

// A length of time in milliseconds as M:SS below one hour and H:MM:SS from one hour on.
function format(ms) {
    const total = Math.max(0, Math.floor(ms / 1000))
    const hours = Math.floor(total / 3600)
    const minutes = Math.floor((total % 3600) / 60)
    const seconds = total % 60
    const two = n => (n < 10 ? "0" : "") + n
    return hours > 0 ? hours + ":" + two(minutes) + ":" + two(seconds) : minutes + ":" + two(seconds)
}
