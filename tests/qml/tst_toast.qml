import QtQuick
import QtTest
import Quilmer
import Quilmer.Common

// The window's short messages: shown one after the other, each for a while.
Item {
    id: root
    width: 420
    height: 780

    TestCase {
        name: "Toast"
        when: windowShown

        Component {
            id: toastComponent
            Toast {}
        }

        function test_messagesShowOneAfterTheOther() {
            Notices.post("早")
            const toast = createTemporaryObject(toastComponent, root)
            compare(toast.shown, "早") // posted before the toast was made, still shown
            Notices.post("第二条")
            Notices.post("第二条") // the same message waiting is said once
            compare(toast.shown, "早")
            tryCompare(toast, "shown", "第二条", 5000)
            tryCompare(toast, "shown", "", 5000)
        }
    }
}
