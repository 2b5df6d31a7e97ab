import QtQuick
import QtTest
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Media
import Quilmer.Route
import Quilmer.Video

// TestCase itself is invisible: screens are created under this root.
Item {
    id: root
    width: 420
    height: 780

    TestCase {
        id: testCase
        name: "PageStack"
        when: windowShown

        Component {
            id: stackComponent
            PageStack { width: 420; height: 780 }
        }

        // Two ends of a shared element: a small picture low on one page, a larger one
        // high on the other.
        Component {
            id: barEnd
            Item {
                width: 420; height: 780
                property var sharedElements: ({ currentArtWork: pic })
                Rectangle { id: pic; x: 12; y: 700; width: 40; height: 40; color: "red" }
            }
        }
        Component {
            id: pageEnd
            Item {
                width: 420; height: 780
                property bool shown: true
                property var sharedElements: ({ currentArtWork: shown ? pic : null })
                Rectangle { id: pic; x: 168; y: 80; width: 84; height: 84; color: "red" }
            }
        }

        function cleanup() {
            while (Router.paths.length > 1)
                Router.pop()
        }

        function test_pushShowsANewPageOverTheKeptHome() {
            const stack = createTemporaryObject(stackComponent, root)
            const home = stack.currentItem
            Router.push("/playVideo/7")
            compare(stack.depth, 2)
            compare(stack.currentItem.id, "7")
            // The page below stays visible while the new one fades in, then is covered.
            verify(home.visible)
            tryCompare(stack, "busy", false, 1000)
            tryCompare(stack.currentItem, "opacity", 1)
            Router.pop()
            tryCompare(stack, "busy", false, 1000)
            compare(stack.currentItem, home)
            verify(home.visible)
        }

        function test_everyPushMakesAnotherPage() {
            const stack = createTemporaryObject(stackComponent, root)
            Router.push("/mainPlayerPlaying")
            Router.push("/mainPlayerPlaying")
            tryCompare(stack, "busy", false, 1000)
            compare(stack.depth, 3)
            verify(stack.get(1) !== stack.get(2))
            Router.pop()
            tryCompare(stack, "busy", false, 1000)
            compare(stack.currentItem, stack.get(1))
        }

        function test_unknownPathShowsAPlainPage() {
            const stack = createTemporaryObject(stackComponent, root)
            Router.push("/nowhere/else")
            tryCompare(stack, "busy", false, 1000)
            compare(stack.currentItem.path, "/nowhere/else")
            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", 1, 1000)
        }
    
        function test_sharedElementFliesFromOnePageToTheOther() {
            const stack = createTemporaryObject(stackComponent, root)
            const from = createTemporaryObject(barEnd, root)
            const to = createTemporaryObject(pageEnd, root)
            const layer = findChild(stack, "sharedElementLayer")
            stack.flySharedElements(from, to)
            compare(layer.children.length, 1)
            const flight = layer.children[0]
            const target = to.sharedElements.currentArtWork
            compare(target.opacity, 0)
            compare(Qt.rect(flight.x, flight.y, flight.width, flight.height), Qt.rect(12, 700, 40, 40))
            // Half-way it is between the two places, and growing.
            tryVerify(() => flight.progress > 0.4 && flight.progress < 0.9, 1000)
            verify(flight.y < 700 && flight.y > 80)
            verify(flight.width > 40 && flight.width < 84)
            tryCompare(layer.children, "length", 0, 1000)
            compare(target.opacity, 1)
        }

        function test_noFlightUnlessBothPagesShowTheElement() {
            const stack = createTemporaryObject(stackComponent, root)
            const from = createTemporaryObject(barEnd, root)
            const to = createTemporaryObject(pageEnd, root, { shown: false })
            const layer = findChild(stack, "sharedElementLayer")
            stack.flySharedElements(from, to)
            stack.flySharedElements(to, from)
            from.sharedElements.currentArtWork.visible = false
            to.shown = true
            stack.flySharedElements(from, to)
            compare(layer.children.length, 0)
        }
    }
}
