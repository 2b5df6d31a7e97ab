import QtQuick
import QtTest
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Media
import Quilmer.Route
import Quilmer.Video

// The video tab over the fixture's video table: its layout by window width, and
// what a tile shows and opens.
Item {
    id: root
    width: 420
    height: 780

    TestCase {
        name: "VideoAll"
        when: windowShown

        Component { id: screenComponent; VideoAll { anchors.fill: parent } }
        Component { id: tileComponent; VideoListItem { width: 300 } }

        property int windowWidth: 0

        function init() { windowWidth = root.Window.window.width }
        function cleanup() {
            root.Window.window.width = windowWidth
            root.width = 420
            while (Router.paths.length > 1)
                Router.pop()
        }

        // A list below 600 px; from there a grid that takes another column whenever
        // its tiles would grow past 420 px, so that they stay between about 280 and 420.
        function test_layoutFollowsWindowWidth_data() {
            return [
                { tag: "599", width: 599, columns: 1, layout: "videoList" },
                { tag: "600", width: 600, columns: 2, layout: "videoGrid" },
                { tag: "887", width: 887, columns: 2, layout: "videoGrid" },
                { tag: "889", width: 889, columns: 3, layout: "videoGrid" },
                { tag: "1280", width: 1280, columns: 3, layout: "videoGrid" },
                { tag: "1330", width: 1330, columns: 4, layout: "videoGrid" },
                { tag: "1920", width: 1920, columns: 5, layout: "videoGrid" },
                { tag: "2560", width: 2560, columns: 6, layout: "videoGrid" },
            ]
        }

        function test_layoutFollowsWindowWidth(data) {
            root.Window.window.width = data.width
            tryCompare(root.Window.window, "width", data.width)
            root.width = data.width // the screen fills the window, as in the app
            const screen = createTemporaryObject(screenComponent, root)
            compare(screen.columns, data.columns)
            const layout = findChild(screen, data.layout)
            verify(layout, data.layout)
            tryVerify(() => layout.count > 0)
            if (data.columns === 1)
                return
            compare(layout.columns, data.columns)
            verify(layout.tileWidth >= 270 && layout.tileWidth <= 420, "tiles " + layout.tileWidth + " px wide")
            const tile = layout.itemAtIndex(0).children[0].children[0]
            compare(tile.width, layout.tileWidth)
        }

        // The grid's tiles read the catalogue's roles: a reload that changes a title (the
        // same number of rows, so the grid keeps its rows and their tiles) shows it.
        function test_gridTilesFollowTheCatalogue() {
            root.Window.window.width = 980
            tryCompare(root.Window.window, "width", 980)
            root.width = 980 // three columns
            const screen = createTemporaryObject(screenComponent, root)
            const grid = findChild(screen, "videoGrid")
            tryVerify(() => grid.count > 0 && grid.itemAtIndex(0) !== null)
            const titleOf = (row, column) => {
                const titles = []
                findChildren(grid.itemAtIndex(row), "tileTitle", titles)
                return titles[column].text
            }
            compare(titleOf(0, 0), "影片1")
            compare(titleOf(0, 2), "影片3")

            catalogueTables.retitle("video", 3, "新的片名")
            tryVerify(() => titleOf(0, 2) === "新的片名", 3000)
            compare(titleOf(0, 0), "影片1")
            catalogueTables.retitle("video", 3, "影片3")
            tryVerify(() => titleOf(0, 2) === "影片3", 3000)
        }

        // Every tileTitle under item, in the order of the tree.
        function findChildren(item, name, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const kid = item.children[i]
                if (kid.objectName === name)
                    found.push(kid)
                findChildren(kid, name, found)
            }
        }

        function test_tileLines_data() {
            return [
                { tag: "number and speaker", record: { id: 1, title: "T", number: "12", speaker: "S" }, meta: "12  S" },
                { tag: "speaker alone", record: { id: 1, title: "T", speaker: "S" }, meta: "S" },
                { tag: "neither", record: { id: 1, title: "T", number: null }, meta: null },
                { tag: "no title", record: { id: 1, title: null, speaker: "S" }, meta: "S" },
            ]
        }

        function test_tileLines(data) {
            const tile = createTemporaryObject(tileComponent, root, { videoRecord: data.record })
            const meta = findChild(tile, "tileMeta"), title = findChild(tile, "tileTitle")
            compare(meta.visible, data.meta !== null)
            if (data.meta !== null)
                compare(meta.text, data.meta)
            compare(title.visible, !!data.record.title)
            if (data.record.title)
                compare(title.text, data.record.title)
            else {
                // The next line takes the title's place, right under the picture's gap.
                const picture = findChild(tile, "pictureBox")
                compare(meta.mapToItem(tile, 0, 0).y, picture.mapToItem(tile, 0, picture.height).y + 12)
            }
        }

        // In the list the tile is a card: its picture spans the card's top, edge to
        // edge, and its texts end inside it.
        function test_listCardHoldsItsPictureAndTexts() {
            const tile = createTemporaryObject(tileComponent, root,
                                               { isGrid: false, videoRecord: { id: 1, title: "T", speaker: "S" } })
            const inTile = (name) => {
                const item = findChild(tile, name)
                return item.mapToItem(tile, 0, 0, item.width, item.height)
            }
            const card = inTile("tileCard"), picture = inTile("pictureBox"), meta = inTile("tileMeta")
            compare(picture.x, card.x)
            compare(picture.y, card.y)
            compare(picture.width, card.width)
            verify(meta.x >= card.x && meta.x + meta.width <= card.x + card.width, "the texts within the card's sides")
            verify(meta.y + meta.height <= card.y + card.height, "the texts above the card's bottom")
        }

        function test_pictureThatCannotLoadShowsTheErrorIcon_data() {
            return [
                { tag: "none", thumbnail: "" },
                { tag: "not web", thumbnail: "file:///etc/hostname" },
                { tag: "unreachable", thumbnail: "http://127.0.0.1:9/t.jpg" },
            ]
        }

        function test_pictureThatCannotLoadShowsTheErrorIcon(data) {
            const tile = createTemporaryObject(tileComponent, root, { videoRecord: { id: 1, thumbnail: data.thumbnail } })
            tryVerify(() => findChild(tile, "thumbnailError").visible, 5000)
        }

        function test_tapOpensTheVideoPage() {
            const tile = createTemporaryObject(tileComponent, root, { videoRecord: { id: 7, title: "T" } })
            mouseClick(tile)
            compare(Router.currentPath, "/playVideo/7")
        }
    }
}
