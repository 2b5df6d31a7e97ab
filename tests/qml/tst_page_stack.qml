import QtQuick
import QtTest
import Quilmer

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
    }
}
