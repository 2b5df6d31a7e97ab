import QtQuick
import QtTest
import Quilmer
import Quilmer.Catalogue
import Quilmer.Route

// A list whose table a download the screen did not ask for replaces (the start-up
// one, a periodic check) keeps what the user made of it: the speaker chosen, the
// search, the rows on the screen and the current row. A failed download is said over
// the rows until one succeeds.
Item {
    id: root
    width: 420
    height: 600

    TestCase {
        name: "FreshLists"
        when: windowShown

        Component { id: screenComponent; AudioAll { anchors.fill: parent } }
        Component { id: videoScreen; VideoAll { anchors.fill: parent } }

        property int windowWidth: 0

        function init() { windowWidth = root.Window.window.width }
        function cleanup() {
            catalogueTables.restore("video_audio")
            catalogueTables.restore("video")
            root.Window.window.width = windowWidth
            root.width = 420
        }

        // Every object named name under item, in the order of the tree.
        function findChildren(item, name, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const kid = item.children[i]
                if (kid.objectName === name)
                    found.push(kid)
                findChildren(kid, name, found)
            }
            return found
        }

        // The entry shown at the top of the list's viewport.
        function topId(list) {
            const row = list.itemAt(8, list.contentY + 4)
            return row ? row.model.id : ""
        }

        function test_replacedTableKeepsTheUsersPlace() {
            const screen = createTemporaryObject(screenComponent, root, { searchText: "新" })
            const list = findChild(screen, "audioList")
            catalogueTables.add("video_audio", 200, 60, "甲")
            tryCompare(list, "count", 60, 3000)
            findChild(screen, "speakerDropdown").picked("甲")
            compare(list.count, 60)

            list.positionViewAtIndex(30, GridView.Beginning)
            list.currentIndex = 33
            const top = topId(list)
            verify(top !== "")
            compare(list.currentItem.model.id, "233")

            // Rows before the shown ones, one of them retitled, and one the choice leaves out.
            catalogueTables.add("video_audio", 150, 2, "甲")
            catalogueTables.retitle("video_audio", 234, "新的234")
            catalogueTables.add("video_audio", 199, 1, "乙")
            tryCompare(list, "count", 62, 3000)
            compare(list.currentItem.model.id, "233")
            compare(topId(list), top)
            verify(findChild(screen, "speakerDropdown") !== null)
            compare(screen.searchText, "新")
            verify(list.model.speakerChosen)
            compare(list.model.selectedSpeaker, "甲")
            tryVerify(() => list.itemAtIndex(36).model.title === "新的234", 3000)
        }

        // The grid's rows stay, and the current tile moves with its entry when entries
        // come before it (a number of rows for a model would reset the grid to its top).
        function test_replacedTableKeepsTheGridsPlace() {
            root.Window.window.width = 1280
            tryCompare(root.Window.window, "width", 1280)
            root.width = 1280
            const screen = createTemporaryObject(videoScreen, root)
            const grid = findChild(screen, "videoGrid")
            tryVerify(() => grid.count > 0)
            compare(grid.columns, 3)
            catalogueTables.add("video", 100, 60, "S")
            tryCompare(grid, "count", 23, 3000) // 8 + 60 entries, three to a row
            const currentTitle = () => findChildren(grid.itemAtIndex(grid.currentIndex), "tileTitle", [])[grid.currentColumn].text

            grid.positionViewAtIndex(14, ListView.Beginning)
            grid.currentIndex = 14
            grid.column = 1
            compare(currentTitle(), "新135") // entry 14 * 3 + 1 = 43, after the 8 of the fixture
            const topRow = grid.indexAt(20, grid.contentY + 20)
            verify(topRow > 0)

            catalogueTables.add("video", 50, 2, "S")
            tryCompare(grid, "count", 24, 3000)
            compare(currentTitle(), "新135")
            compare(grid.indexAt(20, grid.contentY + 20), topRow)
        }

        function test_failedDownloadIsSaidOverTheRows() {
            const screen = createTemporaryObject(screenComponent, root)
            const list = findChild(screen, "audioList")
            tryCompare(list, "count", 8, 3000)
            verify(!findChild(screen, "staleListBanner").visible)

            catalogueTables.failDownload("video_audio")
            const banner = findChild(screen, "staleListBanner")
            verify(banner !== null)
            verify(banner.visible)
            compare(banner.Accessible.name, "离线 — 显示上次的列表")
            compare(list.count, 8)

            // Retrying runs the list's refresh; the server is not there, so it stays.
            const retry = findChild(screen, "staleListRetry")
            mouseClick(retry)
            tryVerify(() => !retry.enabled, 1000)
            tryVerify(() => retry.enabled, 5000)
            verify(findChild(screen, "staleListBanner").visible)
            compare(list.count, 8)
        }
    }
}
