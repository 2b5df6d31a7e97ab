import QtQuick
import QtTest
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Media
import Quilmer.Route
import Quilmer.Video
import "helpers.js" as H

// The now-playing page and the mini player over the real hub and handler, with a
// fake engine the test drives. Named to run before tst_home: a home page that goes
// releases the audio player for good, as the app does when it quits.
Item {
    id: root
    width: 420
    height: 780

    TestCase {
        name: "NowPlaying"
        when: windowShown

        Component { id: pageComponent; MainPlayerPlaying { width: 420; height: 780 } }
        Component { id: transportComponent; ControlButtons {} }
        Component { id: miniComponent; MiniPlayer { width: 420; anchors.bottom: parent.bottom } }
        // The bar over the pages it blurs, as the home screen places it.
        Component {
            id: miniOverPagesComponent
            Item {
                width: 420; height: 600
                readonly property Item mini: bar
                readonly property Flickable list: rows
                Rectangle {
                    id: pages
                    anchors.fill: parent
                    color: "teal"
                    Flickable {
                        id: rows
                        anchors.fill: parent
                        contentHeight: 2000
                        Rectangle { width: 420; height: 2000; gradient: Gradient { GradientStop { position: 0; color: "teal" } GradientStop { position: 1; color: "gold" } } }
                    }
                }
                MiniPlayer { id: bar; backdrop: pages; width: parent.width; anchors.bottom: parent.bottom }
            }
        }

        function initTestCase() {
            PageManager.init()
            PlayRequests.debounceInterval = 10 // the wait itself is tested in C++
        }

        function cleanup() {
            while (PageManager.repeatButton !== Playback.RepeatMode.None)
                PageManager.repeat()
            if (PageManager.isShuffleModeEnabled)
                PageManager.shuffle()
            PageManager.stopFromQml()
            tryCompare(PageManager, "processingState", Playback.ProcessingState.Idle, 3000)
            while (Router.paths.length > 1)
                Router.pop()
        }

        function track(id, extra) {
            const map = { id: id, title: "曲" + id, speaker: "S", number: String(id), attribution: "A", license: "L",
                          url: "http://127.0.0.1:9/" + id + ".mp3", thumbnail: "" }
            for (const key in extra)
                map[key] = extra[key]
            return map
        }

        // Plays `count` tracks from `start` as a tap would, the engine opening each item.
        function play(count, start, extra) {
            const maps = []
            for (let i = 1; i <= count; ++i)
                maps.push(track(i, extra))
            PlayRequests.playerPlayProcessDebounce(maps, start)
            tryCompare(PageManager, "processingState", Playback.ProcessingState.Loading, 3000)
            fakeEngine.finishLoading(600200)
            tryVerify(() => PageManager.currentSong && PageManager.currentSong.id === String(start + 1), 3000)
        }

        function button(item, name) {
            const found = H.byName(item, name)
            verify(found, "no control named " + name)
            return found
        }

        function test_skipButtonsFollowThePlace_data() {
            return [
                { tag: "single", count: 1, start: 0, repeat: 0, previous: false, next: false },
                { tag: "first", count: 3, start: 0, repeat: 0, previous: false, next: true },
                { tag: "middle", count: 3, start: 1, repeat: 0, previous: true, next: true },
                { tag: "last", count: 3, start: 2, repeat: 0, previous: true, next: false },
                { tag: "last, repeating the list", count: 3, start: 2, repeat: 2, previous: true, next: true },
                { tag: "single, repeating it", count: 1, start: 0, repeat: 1, previous: true, next: true },
            ]
        }

        function test_skipButtonsFollowThePlace(data) {
            const page = createTemporaryObject(pageComponent, root)
            play(data.count, data.start)
            for (let i = 0; i < data.repeat; ++i)
                PageManager.repeat()
            tryCompare(button(page, "上一首"), "enabled", data.previous)
            tryCompare(button(page, "下一首"), "enabled", data.next)
        }

        // The buttons come in the order named; any other name is an empty place that
        // takes no room, and play/pause takes the focus only where it is named.
        function test_transportButtonsFollowTheirNames_data() {
            return [
                { tag: "all three", buttons: ["Previous", "Play/Pause", "Next"], shown: ["上一首", "播放", "下一首"] },
                { tag: "reordered, with a gap", buttons: ["Next", "Gap", "Play/Pause", "Previous"], shown: ["下一首", "播放", "上一首"] },
                { tag: "play/pause alone", buttons: ["Play/Pause"], shown: ["播放"] },
                { tag: "no play/pause", buttons: ["Next", "Previous"], shown: ["下一首", "上一首"] },
                { tag: "unknown names only", buttons: ["Gap", "Other"], shown: [] },
            ]
        }

        function test_transportButtonsFollowTheirNames(data) {
            const transport = createTemporaryObject(transportComponent, root, { buttons: data.buttons })
            waitForRendering(transport)
            const controls = []
            for (const name of ["上一首", "播放", "下一首"]) {
                const found = H.byName(transport, name)
                if (found)
                    controls.push({ name: name, x: found.mapToItem(transport, 0, 0).x })
            }
            controls.sort((a, b) => a.x - b.x)
            compare(controls.map(c => c.name), data.shown)
            // Placed side by side with the row's spacing only: a gap adds nothing.
            const room = { "上一首": transport.skipIconSize + 16, "播放": transport.playBoxSize, "下一首": transport.skipIconSize + 16 }
            let width = 0
            for (const c of controls)
                width += room[c.name]
            compare(transport.width, width + transport.spacing * Math.max(0, controls.length - 1))
            const hasPlay = data.shown.indexOf("播放") >= 0
            compare(transport.focusPlayButton(), hasPlay)
            if (hasPlay)
                verify(findChild(transport, "playPauseButton").activeFocus)
        }

        function test_repeatCyclesAndShuffleFlips() {
            const page = createTemporaryObject(pageComponent, root)
            play(3, 0)
            const repeatIcon = findChild(page, "repeatButton").contentItem
            const seen = []
            for (let i = 0; i < 4; ++i) {
                seen.push(repeatIcon.name + (Qt.colorEqual(repeatIcon.color, Theme.toggleOff) ? " grey" : ""))
                mouseClick(findChild(page, "repeatButton"))
            }
            compare(seen, ["repeat grey", "repeat_one", "repeat", "repeat grey"])

            const shuffleIcon = findChild(page, "shuffleButton").contentItem
            verify(Qt.colorEqual(shuffleIcon.color, Theme.toggleOff))
            mouseClick(findChild(page, "shuffleButton"))
            tryCompare(PageManager, "isShuffleModeEnabled", true)
            verify(!Qt.colorEqual(shuffleIcon.color, Theme.toggleOff))
            mouseClick(findChild(page, "shuffleButton"))
            tryCompare(PageManager, "isShuffleModeEnabled", false)
        }

        // The switch and L both reach the engine, and the switch follows a change made
        // elsewhere (the key, a restored session).
        function test_levellingSwitchAndItsKey() {
            const page = createTemporaryObject(pageComponent, root)
            play(2, 0)
            const levelling = findChild(page, "levellingSwitch")
            verify(!levelling.checked)
            mouseClick(levelling)
            tryCompare(PageManager, "levelling", true)
            verify(fakeEngine.levelling())
            page.focusDefault()
            keyClick(Qt.Key_L)
            tryCompare(PageManager, "levelling", false)
            verify(!levelling.checked)
            verify(!fakeEngine.levelling())
            PageManager.setLevelling(true)
            tryCompare(levelling, "checked", true)
            PageManager.setLevelling(false)
        }

        function test_bufferingShowsASpinnerAroundAWorkingPlayButton() {
            const page = createTemporaryObject(pageComponent, root)
            play(2, 0)
            PageManager.pause()
            tryCompare(PageManager, "isPlaying", false)
            fakeEngine.startBuffering()
            tryCompare(PageManager, "playButton", PlayerStates.ButtonState.Loading)
            const playButton = findChild(page, "playPauseButton")
            compare(playButton.Accessible.name, "播放")
            const spinner = findChild(page, "playSpinner")
            verify(spinner.running)
            verify(spinner.visible)
            const calls = fakeEngine.playCalls()
            mouseClick(playButton)
            tryVerify(() => fakeEngine.playCalls() > calls)
        }

        function test_creditLine_data() {
            return [
                { tag: "attribution and licence", extra: {}, text: "A  L" },
                { tag: "licence alone", extra: { attribution: null }, text: "  L" },
            ]
        }

        function test_creditLine(data) {
            const page = createTemporaryObject(pageComponent, root)
            play(1, 0, data.extra)
            tryCompare(findChild(page, "currentSongLicense"), "text", data.text)
        }

        // The cover is a square at least a fifth of the window wide, grown into the
        // room the page leaves below, up to the column's width: a tall narrow page's
        // cover takes its whole width; otherwise the page ends at the window's edge,
        // with nothing empty under it, unless a fifth of the window is more than that.
        function test_coverTakesTheRoomItHas_data() {
            return [
                { tag: "420 × 1000: the width", window: 420, width: 420, height: 1000, cover: 380 },
                { tag: "420 × 780: the room", window: 420, width: 420, height: 780, cover: -1 },
                { tag: "1280 × 780: a fifth", window: 1280, width: 1280, height: 780, cover: 256 },
                { tag: "1280 × 1100: the room", window: 1280, width: 1280, height: 1100, cover: -1 },
                { tag: "1280 × 1600: the column's width", window: 1280, width: 1280, height: 1600, cover: 640 },
            ]
        }

        function test_coverTakesTheRoomItHas(data) {
            const window = root.Window.window
            const before = window.width
            window.width = data.window
            tryCompare(window, "width", data.window)
            const page = createTemporaryObject(pageComponent, root, { width: data.width, height: data.height })
            play(1, 0)
            const art = findChild(page, "currentSongArt")
            tryVerify(() => art.width > 0)
            const flick = art.parent.parent.parent.parent // cover, column, content item, flickable
            if (data.cover > 0) {
                tryCompare(art, "width", data.cover)
            } else {
                tryVerify(() => Math.abs(flick.contentHeight - flick.height) <= 1, 2000,
                          "the page fills the window: " + flick.contentHeight + " in " + flick.height)
                verify(art.width > data.window * 0.2 && art.width < flick.width, "cover " + art.width)
            }
            compare(art.height, art.width)
            window.width = before
        }

        function test_titleStandsStillWhenItFitsAndScrollsWhenItDoesNot() {
            play(1, 0) // "曲1"
            const page = createTemporaryObject(pageComponent, root)
            const title = findChild(page, "currentSongTitle")
            verify(!title.scrolling)
            verify(!title.moving)
            play(1, 0, { title: "很长的标题".repeat(20) })
            tryVerify(() => title.scrolling)
            verify(title.moving)
            // Hidden, it waits at its start.
            title.visible = false
            verify(!title.moving)
            compare(title.children[0].x, 0)
        }

        function test_sidewaysSwipeOfTheMiniPlayerSkips() {
            play(3, 1)
            const mini = createTemporaryObject(miniComponent, root)
            tryVerify(() => mini.shown)
            mouseDrag(mini, 60, 40, 250, 0) // rightwards, past a quarter of the width
            fakeEngine.finishLoading(600200)
            tryVerify(() => PageManager.currentSong && PageManager.currentSong.id === "1", 3000)
            mouseDrag(mini, 360, 40, -250, 0) // leftwards
            fakeEngine.finishLoading(600200)
            tryVerify(() => PageManager.currentSong && PageManager.currentSong.id === "2", 3000)
            verify(mini.shown) // the bar springs back; it never leaves sideways
        }

        function test_queueListsThePlayOrderAndFollowsARemoval() {
            const page = createTemporaryObject(pageComponent, root)
            play(4, 1)
            compare(findChild(page, "queueList"), null) // made when first asked for
            button(page, "播放队列").clicked()
            const list = findChild(page, "queueList")
            verify(list)
            tryCompare(list, "count", 4)
            tryCompare(list, "currentIndex", 1)
            list.positionViewAtBeginning()
            const rows = () => Array.from(list.contentItem.children).filter(d => d.index !== undefined)
                                                                    .sort((a, b) => a.index - b.index)
            tryVerify(() => rows().length === 4)
            compare(rows().map(d => d.Accessible.name), ["曲1，1", "曲2，2", "曲3，3", "曲4，4"])
            compare(rows().map(d => d.isCurrent), [false, true, false, false])
            // Taking out the first entry: the rest stay, the mark stays on the one playing.
            button(rows()[0], "从队列中移除 曲1").clicked()
            tryCompare(list, "count", 3)
            compare(PageManager.queuePosition, 0)
            tryVerify(() => rows().length === 3 && rows()[0].isCurrent && rows()[0].title === "曲2")
        }

        function test_miniPlayerComesWithAudioAndGoesWithIt() {
            const mini = createTemporaryObject(miniComponent, root)
            verify(!mini.visible)
            play(2, 0)
            tryCompare(mini, "visible", true)
            verify(H.byName(mini, "曲1"))
            PageManager.stopFromQml()
            tryCompare(mini, "visible", false)
        }

        function test_miniPlayerBlursThePartOfThePagesUnderIt() {
            const box = createTemporaryObject(miniOverPagesComponent, root)
            play(2, 0)
            tryCompare(box.mini, "visible", true)
            tryVerify(() => findChild(box.mini, "blurSource") !== null)
            const source = findChild(box.mini, "blurSource")
            compare(source.sourceRect.y, 600 - box.mini.height)
            // A taller window moves the bar down; the blur takes the part now under it.
            box.height = 700
            compare(source.sourceRect.y, 700 - box.mini.height)
            compare(source.sourceRect.height, box.mini.height)
        }

        // The blur is drawn again when what lies behind changes, not on every frame:
        // it follows the pages for a moment after a scroll, then stands.
        function test_blurFollowsTheListBehindOnlyAfterItScrolls() {
            const box = createTemporaryObject(miniOverPagesComponent, root)
            play(2, 0)
            tryVerify(() => findChild(box.mini, "blurSource") !== null)
            const source = findChild(box.mini, "blurSource")
            tryVerify(() => !source.live, 3000)
            box.list.contentY = 300
            verify(source.live)
            tryVerify(() => !source.live, 3000)
            // Looked for again after the bar moved, the list is heard once, not once a look.
            // The watch is not an item: it is found from the blur it belongs to.
            const changes = findChild(source.parent, "backdropChanges")
            box.height = 650
            box.height = 600
            wait(50)
            let heard = 0
            const count = () => ++heard
            changes.changed.connect(count)
            box.list.contentY = 200
            changes.changed.disconnect(count)
            compare(heard, 1)
            // A list that comes in its place is followed too.
            tryVerify(() => !source.live, 3000)
            box.list.visible = false
            verify(source.live)
        }

        function test_miniSliderShowsWholeSecondsAndSeeksToThem() {
            const mini = createTemporaryObject(miniComponent, root)
            play(2, 0)
            // 95.7 s of 600.2 s is shown as 95 of 600 whole seconds.
            PageManager.pause()
            PageManager.seek(95700)
            const slider = findChild(mini, "miniSlider")
            // The position can be known before the length; the slider must catch up.
            // It runs in seconds, as a screen reader reads it.
            tryCompare(slider, "value", 95)
            compare(slider.to, 600)

            // A drag seeks to the whole second under the pointer (a pixel is about 1.4 s here).
            const target = 120.6 / 600
            const y = slider.height / 2
            mousePress(slider, slider.visualPosition * slider.width, y)
            mouseMove(slider, target * slider.width, y)
            mouseRelease(slider, target * slider.width, y)
            tryVerify(() => fakeEngine.seeks().length > 1)
            let seeks = fakeEngine.seeks()
            const dragged = seeks[seeks.length - 1]
            compare(dragged % 1000, 0)
            verify(Math.abs(dragged - 120600) <= 2000, "dragged to " + dragged)

            // Let go at exactly 120.6 s: 121 s.
            slider.value = 120.6
            slider.moved()
            seeks = fakeEngine.seeks()
            compare(seeks[seeks.length - 1], 121000)
        }
    }
}
