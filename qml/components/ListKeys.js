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
