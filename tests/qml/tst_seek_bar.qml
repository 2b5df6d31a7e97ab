import QtQuick
import QtTest
import Quilmer
import Quilmer.Audio
import Quilmer.Catalogue
import Quilmer.Media
import Quilmer.Route
import Quilmer.Video
import "../../qml/components/TimeText.js" as TimeText

// TestCase itself is invisible: the bar is created under this root.
Item {
    id: root
    width: 420
    height: 200

    TestCase {
        name: "SeekBar"
        when: windowShown

        Component {
            id: barComponent
            SeekBar { width: 410; total: 600000; current: 0 }
        }
        SignalSpy { id: seeks; signalName: "seekRequested" }

        function test_timeLabels_data() {
            return [
                { tag: "minutes", ms: 90000, text: "1:30" },
                { tag: "ten minutes", ms: 600000, text: "10:00" },
                { tag: "over an hour", ms: 3900000, text: "1:05:00" },
                { tag: "zero", ms: 0, text: "0:00" },
            ]
        }
        function test_timeLabels(data) {
            compare(TimeText.format(data.ms), data.text)
        }

        function test_dragSeeksToThePickedPosition() {
            const bar = createTemporaryObject(barComponent, root)
            seeks.target = bar
            seeks.clear()
            const area = findChild(bar, "seekArea")
            // 15 % of a ten-minute item is 1:30.
            mousePress(area, 10, 10)
            mouseMove(area, area.width * 0.15, 10, 10, Qt.LeftButton)
            compare(findChild(bar, "positionLabel").text, "1:30")
            mouseRelease(area, area.width * 0.15, 10)
            compare(seeks.count, 1)
            fuzzyCompare(seeks.signalArguments[0][0], 90000, 1)
            compare(findChild(bar, "totalLabel").text, "10:00")
        }
    
        // An hour on a 400 px track is 9 s a pixel: twenty seconds of positions handed
        // over five times a second move the played part, and have the window draw,
        // twice, not a hundred times.
        function test_playedPartMovesOnlyWhenItsPixelDoes() {
            const bar = createTemporaryObject(barComponent, root, { total: 3600000 })
            const played = findChild(bar, "playedPart")
            let changes = 0
            const count = () => ++changes
            played.widthChanged.connect(count)
            for (let ms = 200; ms <= 20000; ms += 200)
                bar.current = ms
            played.widthChanged.disconnect(count)
            compare(changes, 2)
            compare(played.width, 2)
        }
}
}
