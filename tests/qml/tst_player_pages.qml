import QtQuick
import QtTest
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Media
import Quilmer.Route
import Quilmer.Video
import "helpers.js" as Helpers

// The player pages over the fixture database. The fixture's addresses lead
// nowhere, so every page stays in its loading view.
Item {
    id: root
    width: 420
    height: 780

    TestCase {
        name: "PlayerPages"
        when: windowShown

        Component { id: videoPage; PlayVideo { width: 420; height: 780 } }
        Component { id: streamPage; PlayStream { width: 420; height: 780 } }
        Component {
            id: stackComponent
            PageStack { width: 420; height: 780 }
        }

        function cleanup() {
            while (Router.paths.length > 1)
                Router.pop()
        }

        function shownTexts(page) {
            const texts = []
            for (const name of ["videoTitle", "videoSpeaker", "videoNumber", "videoCredits"]) {
                const label = findChild(page, name)
                if (label.visible)
                    texts.push(label.text)
            }
            return texts
        }

        function test_videoTexts_data() {
            return [
                { tag: "all", id: "7", texts: ["T", "S", "12", "A  L"] },
                { tag: "no attribution", id: "8", texts: ["T", "S", "12", "L"] },
                // No licence stored is no licence shown: the line stays, empty.
                { tag: "nothing but the address", id: "9", texts: [""] },
            ]
        }

        function test_videoTexts(data) {
            const page = createTemporaryObject(videoPage, root, { id: data.id })
            tryCompare(page.pageState, "entryFound", true)
            compare(shownTexts(page), data.texts)
            const title = findChild(page, "videoTitle")
            compare(title.font.pixelSize, 20)
            compare(title.font.bold, true)
            compare(title.maximumLineCount, 2)
            // The texts sit under the 16:9 box, which shows its loading view, or here,
            // where nothing draws with OpenGL, says the video cannot be played.
            verify(Helpers.byName(page, "Loading") !== null || Helpers.byName(page, "无法播放") !== null)
            compare(page.pageState.url, "http://127.0.0.1:9/v" + data.id + ".mp4")
        }

        function test_idsPastTwoToTheFiftyThirdFindTheirOwnEntry() {
            const page = createTemporaryObject(streamPage, root, { id: "9007199254740993" })
            tryCompare(page.pageState, "entryFound", true)
            compare(page.pageState.url, "http://127.0.0.1:9/9007199254740993.m3u8")
        }

        function test_unknownIdSaysSoAndBackWorks() {
            const stack = createTemporaryObject(stackComponent, root)
            Router.push("/playVideo/404")
            tryCompare(stack, "busy", false, 1000)
            const page = stack.currentItem
            tryCompare(page.pageState, "problem", PlayerPageState.EntryMissing, 2000)
            verify(!page.pageState.entryFound)
            verify(page.pageState.player === null)
            verify(Helpers.byName(page, "Loading") === null)
            verify(Helpers.byName(page, "找不到这个条目") !== null)
            verify(Helpers.byName(page, "重试") !== null)
            compare(shownTexts(page), [""])
            mouseClick(Helpers.byName(page, "返回"))
            tryCompare(stack, "depth", 1, 1000)
        }

        // 16:9 across the page; a page lower than that keeps the whole box (and
        // its controls) in view.
        function test_boxIsSixteenByNineUnlessThePageIsLower() {
            let page = createTemporaryObject(streamPage, root, { id: "12", width: 1000, height: 800 })
            let box = Helpers.byName(page, "Loading")
            compare(box.width, 1000)
            compare(box.height, 562.5)
            page = createTemporaryObject(streamPage, root, { id: "12", width: 1000, height: 400 })
            box = Helpers.byName(page, "Loading")
            compare(box.width, 1000)
            compare(box.height, page.height - page.header.height)
        }

        // A page that goes while its player waits to open the video (outside any
        // window it never draws, so it waits for good): whatever waited ends with
        // it. The sanitizer
        // run (scripts/sanitize.sh) reports the waits' frames if they are left.
        function test_pageClosedBeforeItsVideoOpened_data() {
            return [
                { tag: "video", page: videoPage, id: "7" },
                { tag: "stream", page: streamPage, id: "12" },
            ]
        }

        function test_pageClosedBeforeItsVideoOpened(data) {
            const page = data.page.createObject(null, { id: data.id })
            tryVerify(() => page.pageState.player !== null, 3000)
            const player = page.pageState.player
            wait(50)
            verify(!player.isInitialized)
            compare(page.pageState.problem, PlayerPageState.None)
            page.destroy()
            tryVerify(() => screenSaver.inhibitions === 0, 3000)
        }

        // The page's sound is levelled as the now-playing page's switch says, also when
        // it is switched while the page is open.
        function test_playerFollowsTheLevelling_data() {
            return [
                { tag: "video", page: videoPage, id: "7" },
                { tag: "stream", page: streamPage, id: "12" },
            ]
        }

        function test_playerFollowsTheLevelling(data) {
            PageManager.setLevelling(true)
            tryCompare(PageManager, "levelling", true)
            const page = createTemporaryObject(data.page, root, { id: data.id })
            tryVerify(() => page.pageState.player !== null, 3000)
            verify(page.pageState.player.levelling)
            PageManager.setLevelling(false)
            tryCompare(page.pageState.player, "levelling", false)
        }

        function test_wakeLockHeldWhileAPageIsOpen_data() {
            return [
                { tag: "video, closed at once", page: videoPage, id: "7", settle: false },
                { tag: "video, closed once held", page: videoPage, id: "7", settle: true },
                { tag: "stream, closed once held", page: streamPage, id: "12", settle: true },
                { tag: "no such stream", page: streamPage, id: "999", settle: true },
            ]
        }

        function test_wakeLockHeldWhileAPageIsOpen(data) {
            const page = data.page.createObject(root, { id: data.id })
            if (data.settle)
                tryCompare(screenSaver, "inhibitions", 1, 3000)
            page.destroy()
            tryCompare(screenSaver, "inhibitions", 0, 3000)
        }
    }
}
