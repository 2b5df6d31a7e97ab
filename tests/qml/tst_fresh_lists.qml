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

        function cleanup() {
            catalogueTables.restore("video_audio")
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
