import QtQuick
import QtTest
import Quilmer

// A tab bar narrower than its labels follows the chosen tab, by key or from outside.
Item {
    id: root
    width: 420
    height: 780

    TestCase {
        name: "LabelTabBar"
        when: windowShown

        Component {
            id: barComponent
            LabelTabBar {
                width: 300
                labels: ["Continue listening", "Recently played", "Favourites", "Bookmarks", "Downloads"]
            }
        }

        function tab(bar, index) {
            const row = bar.contentItem.children[0]
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].Accessible.name === bar.labels[index])
                    return row.children[i]
            }
            return null
        }

        function shown(bar, index) {
            const t = tab(bar, index)
            return t.x >= bar.contentX - 0.5 && t.x + t.width <= bar.contentX + bar.width + 0.5
        }

        function test_theChosenTabIsScrolledIntoView() {
            const bar = createTemporaryObject(barComponent, root)
            verify(bar.contentWidth > bar.width)
            verify(!shown(bar, 4))

            bar.currentIndex = 3 // chosen from outside, as a restored tab is
            verify(shown(bar, 3))
            bar.currentIndex = 0
            compare(bar.contentX, 0)

            tab(bar, 0).forceActiveFocus()
            keyClick(Qt.Key_End)
            compare(bar.currentIndex, 4)
            verify(shown(bar, 4))
            compare(bar.contentX, bar.contentWidth - bar.width)
            keyClick(Qt.Key_Left)
            verify(shown(bar, 3))
            keyClick(Qt.Key_Home)
            compare(bar.currentIndex, 0)
            compare(bar.contentX, 0)
        }
    }
}
