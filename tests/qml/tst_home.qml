import QtQuick
import QtTest
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Media
import Quilmer.Route
import Quilmer.Video
import "helpers.js" as H

// TestCase itself is invisible: screens are created under this root.
Item {
    id: root
    width: 420
    height: 780

    TestCase {
        id: testCase
        name: "Home"
        when: windowShown

        Component {
            id: homeComponent
            HomePage { width: 420; height: 780 }
        }

        function tapNamed(root, text) {
            const item = H.byName(root, text)
            verify(item, "no item named " + text)
            mouseClick(item)
        }

        // The live section is made after the first frame at launch.
        function liveList(home) {
            tryVerify(() => findChild(home, "livestreamList") !== null)
            return findChild(home, "livestreamList")
        }

        // The pull-to-refresh area the list lies in.
        function pullAround(list) {
            let item = list.parent
            while (item && item.statusText === undefined)
                item = item.parent
            verify(item, "no pull-to-refresh around the list")
            return item
        }

        function cleanup() {
            while (Router.paths.length > 1)
                Router.pop()
        }

        function test_startsOnTheLiveSection() {
            const home = createTemporaryObject(homeComponent, root)
            compare(home._selectedIndex, 0)
            verify(H.byName(home, "直播").Accessible.selected)
            tryVerify(() => findChild(home, "liveSection").item !== null)
            // The media section and its tab screens do not exist yet.
            compare(findChild(home, "mediaSection").item, null)
        }

        function test_mediaSectionKeepsItsTabAcrossSections() {
            const home = createTemporaryObject(homeComponent, root)
            tapNamed(home, "视频")
            compare(home._selectedIndex, 1)
            const media = findChild(home, "mediaSection").item
            verify(media)
            tapNamed(media, "音频")
            const audioScreen = findChild(media, "tabView").currentItem

            tapNamed(home, "直播")
            compare(home._selectedIndex, 0)
            tryVerify(() => findChild(home, "liveSection").item !== null)

            tapNamed(home, "视频")
            compare(findChild(home, "mediaSection").item, media)
            compare(findChild(media, "mediaTabs").currentIndex, 1)
            compare(findChild(media, "tabView").currentItem, audioScreen)
        }

        function test_liveListInIdOrderWithErrorTitle() {
            const home = createTemporaryObject(homeComponent, root)
            const list = liveList(home)
            tryCompare(list, "count", 5)
            tryVerify(() => list.itemAtIndex(4) !== null)
            const titles = []
            for (let i = 0; i < list.count; ++i)
                titles.push(list.itemAtIndex(i).text)
            compare(titles, ["三台", "error", "十二台", "大偶", "大奇"])
        }

        function test_tapOpensTheStreamsPage() {
            const home = createTemporaryObject(homeComponent, root)
            const list = liveList(home)
            tryCompare(list, "count", 5)
            tryVerify(() => list.itemAtIndex(4) !== null)
            mouseClick(list.itemAtIndex(2))
            compare(Router.currentPath, "/playStream/12")
            Router.pop()
            // Ids past 2^53 open their own entries, not a neighbour's.
            mouseClick(list.itemAtIndex(4))
            compare(Router.currentPath, "/playStream/9007199254740993")
            Router.pop()
            mouseClick(list.itemAtIndex(3))
            compare(Router.currentPath, "/playStream/9007199254740992")
        }

        function test_failedRefreshSaysSoAndKeepsRows() {
            const home = createTemporaryObject(homeComponent, root)
            const list = liveList(home)
            tryCompare(list, "count", 5)
            const refresher = pullAround(list)
            // Pull down with the mouse and let go.
            mousePress(list, 200, 20)
            for (let y = 30; y <= 300; y += 15)
                mouseMove(list, 200, y, 10, Qt.LeftButton)
            compare(refresher.status, "ready")
            const texts = []
            const record = () => texts.push(refresher.statusText)
            refresher.statusChanged.connect(record)
            mouseRelease(list, 200, 300)
            tryCompare(refresher, "status", "failed", 5000)
            refresher.statusChanged.disconnect(record)
            compare(texts.slice(0, 2), ["Refreshing...", "Failed"])
            compare(refresher.statusText, "Failed")
            compare(list.count, 5)
            tryCompare(refresher, "status", "idle", 3000)
        }

        function test_wheelAtTheTopRefreshesToo() {
            const home = createTemporaryObject(homeComponent, root)
            const list = liveList(home)
            tryCompare(list, "count", 5)
            const refresher = pullAround(list)
            for (let i = 0; i < 4; ++i)
                mouseWheel(list, 200, 100, 0, 60)
            compare(refresher.status, "ready")
            tryCompare(refresher, "status", "failed", 5000)
        }
    }
}
