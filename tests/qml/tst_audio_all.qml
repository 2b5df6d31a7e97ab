import QtQuick
import QtTest
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Interaction
import Quilmer.Media
import Quilmer.Route
import Quilmer.Video

// The audio tab over the fixture's recordings, with the real handler and hub over
// a fake engine: a tap plays the filtered selection from the tapped row, and the
// marker follows the item being played. Runs before tst_home, whose home pages
// release the audio player when they go.
Item {
    id: root
    width: 420
    height: 780

    TestCase {
        name: "AudioAll"
        when: windowShown

        Component { id: screenComponent; AudioAll { anchors.fill: parent } }
        // The playing row's bars in a window of their own, which the test hides.
        Component {
            id: barsWindow
            Window {
                width: 40; height: 30; visible: true
                readonly property Item bars: visualizer
                MusicVisualizer { id: visualizer; animating: true }
            }
        }

        // The home page starts the hub in the app.
        function initTestCase() {
            PageManager.init()
            // The app's key handling (Return on a row), made in the app by its window.
            verify(KeyboardFocus !== null)
            PlayRequests.debounceInterval = 10 // the wait itself is tested in C++
        }

        function cleanup() {
            PageManager.stopFromQml()
            while (Router.paths.length > 1)
                Router.pop()
        }

        // The engine opens the item the handler asked for.
        function opened() {
            tryCompare(PageManager, "processingState", Playback.ProcessingState.Loading, 3000)
            fakeEngine.finishLoading(60000)
        }

        // The rows showing the playing marker.
        function markedRows(list) {
            const marked = []
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                const marker = row ? findChild(row, "playingMarker") : null
                if (marker && marker.visible)
                    marked.push(i)
            }
            return marked
        }

        // The rows a screen reader hears as playing: the marked ones, from the same role.
        function rowsSaidToPlay(list) {
            const said = []
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.Accessible.description === "正在播放")
                    said.push(i)
            }
            return said
        }

        function test_tapPlaysTheFilteredSelectionFromTheTappedRow() {
            const screen = createTemporaryObject(screenComponent, root)
            const list = findChild(screen, "audioList")
            tryCompare(list, "count", 8)
            findChild(screen, "speakerDropdown").picked("甲")
            tryCompare(list, "count", 5)
            compare(markedRows(list), [])

            mouseClick(list.itemAtIndex(2))
            compare(Router.currentPath, "/mainPlayerPlaying")
            // The request runs after its debounce; the queue is the five listed, from the third.
            opened()
            tryVerify(() => PageManager.currentSong && PageManager.currentSong.id === "104", 3000)
            verify(!PageManager.isFirstSong)
            verify(!PageManager.isLastSong)
            tryCompare(screen, "visible", true)
            tryVerify(() => markedRows(list).length === 1 && markedRows(list)[0] === 2, 2000)
            compare(rowsSaidToPlay(list), [2])

            PageManager.next()
            opened()
            tryVerify(() => PageManager.currentSong.id === "106", 2000)
            tryVerify(() => markedRows(list)[0] === 3, 2000)
            compare(rowsSaidToPlay(list), [3])
            PageManager.next()
            opened()
            tryVerify(() => PageManager.currentSong.id === "107", 2000)
            tryVerify(() => PageManager.isLastSong, 2000)
            compare(markedRows(list), [4])

            // Stopped, no row is the current one.
            PageManager.stopFromQml()
            tryVerify(() => markedRows(list).length === 0, 2000)
            compare(rowsSaidToPlay(list), [])
        }

        // The dropdowns read their labels while they narrow nothing, "全部" picked
        // included; a search that finds nothing under a choice but would without it says
        // so, and its button searches everything, keeping the search.
        function test_aSearchHiddenByTheChoicesOffersToSearchEverything() {
            const screen = createTemporaryObject(screenComponent, root)
            const list = findChild(screen, "audioList")
            tryCompare(list, "count", 8)
            const speakers = findChild(screen, "speakerDropdown")
            const years = findChild(screen, "yearDropdown")
            compare(speakers.displayText, "传道人")
            compare(years.displayText, "年份")
            years.picked("All")
            speakers.picked("All")
            compare(speakers.displayText, "传道人")
            compare(years.displayText, "年份")
            speakers.picked("甲")
            compare(speakers.displayText, "甲")
            tryCompare(list, "count", 5)

            screen.searchText = "音频103" // 乙's
            tryCompare(list, "count", 0)
            const headline = findChild(screen, "noResults")
            tryCompare(headline, "visible", true)
            compare(headline.text, "没有找到")
            const why = findChild(screen, "hiddenBy")
            verify(why.visible)
            verify(why.text.indexOf("传道人：甲") >= 0, why.text)
            verify(why.text.indexOf("1") >= 0, why.text)
            const button = findChild(screen, "clearFiltersButton")
            verify(button.visible)
            compare(button.text, "搜索全部")

            mouseClick(button)
            tryCompare(list, "count", 1)
            compare(speakers.displayText, "传道人")
            compare(screen.searchText, "音频103")
            verify(!headline.visible)

            // Nothing anywhere: no way out to offer but the search itself.
            speakers.picked("甲")
            screen.searchText = "没有这样的录音"
            tryCompare(list, "count", 0)
            tryCompare(headline, "visible", true)
            verify(!button.visible)
            verify(!why.visible)

            // A kept choice no row has any more (the table changed under it): the view
            // names it and clears it.
            screen.searchText = ""
            speakers.picked("丙")
            tryCompare(list, "count", 0)
            compare(headline.text, "没有符合筛选的内容")
            verify(why.text.indexOf("传道人：丙") >= 0, why.text)
            compare(button.text, "清除筛选")
            mouseClick(button)
            tryCompare(list, "count", 8)
            compare(speakers.displayText, "传道人")
        }

        // The keyboard: the list is one stop, on its current row; the arrows, Home,
        // End and the page keys move it; Return plays the row it is on.
        function test_keysMoveAlongTheListAndReturnPlays() {
            const screen = createTemporaryObject(screenComponent, root)
            const list = findChild(screen, "audioList")
            tryCompare(list, "count", 8)
            screen.focusDefault()
            tryVerify(() => list.currentItem && list.currentItem.activeFocus)
            compare(list.currentIndex, 0)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 1)
            verify(list.currentItem.activeFocus)
            keyClick(Qt.Key_End)
            compare(list.currentIndex, 7)
            keyClick(Qt.Key_Home)
            compare(list.currentIndex, 0)
            keyClick(Qt.Key_PageDown)
            verify(list.currentIndex > 1, "a page down moves by the rows a page holds")
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(Router.currentPath, "/mainPlayerPlaying")
            opened()
            tryVerify(() => PageManager.currentSong && PageManager.currentSong.id === "103", 3000)
        }

        // The bars move in a few steps a second, not at the display's rate; they stand
        // while paused and wait while their window is hidden.
        function test_barsStepAFewTimesASecondWhileShownAndPlaying() {
            const window = createTemporaryObject(barsWindow, root)
            const bars = window.bars
            const rects = () => Array.from(bars.children).filter(c => c.children.length > 0).map(c => c.children[0])
            compare(rects().length, 3)
            const bar = rects()[0]
            tryVerify(() => bars.moving)
            let changes = 0
            const count = () => ++changes
            bar.heightChanged.connect(count)
            wait(1000)
            bar.heightChanged.disconnect(count)
            verify(changes >= 2 && changes <= 8, changes + " changes in a second")

            const heights = () => rects().map(r => r.height)
            bars.animating = false
            const still = heights()
            wait(600)
            compare(heights(), still)

            bars.animating = true
            window.hide()
            verify(!bars.moving)
            wait(600)
            compare(heights(), still)
            window.show()
            tryVerify(() => bars.moving)
            tryVerify(() => String(heights()) !== String(still), 2000)
        }
}
}
