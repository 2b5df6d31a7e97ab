// The keys that move along a list of rows or a bar of tabs.

// Home, End, Page Up and Page Down in a list or grid of rows; the arrow keys are the
// view's own. Call from the view's Keys.onPressed; a key it does not know is left alone.
function handle(view, event, mode) {
    if (view.count === 0)
        return
    const perRow = view.cellWidth > 0 ? Math.max(1, Math.floor(view.width / view.cellWidth)) : 1
    const rowHeight = view.cellHeight > 0 ? view.cellHeight
                    : view.currentItem ? view.currentItem.height + (view.spacing || 0) : 48
    const page = Math.max(1, Math.floor(view.height / rowHeight)) * perRow
    const last = view.count - 1
    const from = Math.max(0, view.currentIndex)
    const to = event.key === Qt.Key_Home ? 0
             : event.key === Qt.Key_End ? last
             : event.key === Qt.Key_PageUp ? Math.max(0, from - page)
             : event.key === Qt.Key_PageDown ? Math.min(last, from + page) : -1
    if (to < 0)
        return
    event.accepted = true
    view.currentIndex = to
    view.positionViewAtIndex(to, mode)
}

// The index the key chooses in a bar of `count` tabs or items at `current`: the
// arrows along the bar (Left and Right, and Up and Down too when `bothAxes`), Home
// and End; -1 for any other key, which is then left alone.
function barIndex(event, current, count, bothAxes) {
    const last = count - 1
    const back = event.key === Qt.Key_Left || (bothAxes && event.key === Qt.Key_Up)
    const on = event.key === Qt.Key_Right || (bothAxes && event.key === Qt.Key_Down)
    return event.key === Qt.Key_Home ? 0
         : event.key === Qt.Key_End ? last
         : back ? Math.max(0, current - 1)
         : on ? Math.min(last, current + 1) : -1
}

// Whether the key opens the focused row's context menu: the Menu key or Shift+F10.
function opensMenu(event) {
    return event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))
}
