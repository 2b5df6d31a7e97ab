import QtQuick
import QtTest
import Quilmer.Audio
import Quilmer.Media
import Quilmer.Video

// Playback's values are read with their enum's name, through Playback. A type
// whose properties use them does not carry them unscoped as its own: there
// RepeatMode.All and ShuffleMode.All, of different values, clash.
TestCase {
    name: "EnumNames"

    function init() {
        failOnWarning(/name clash/)
    }

    function test_playbackValuesByTheirEnumsName() {
        compare(Playback.RepeatMode.All, 2)
        compare(Playback.ShuffleMode.All, 1)
        compare(Playback.ShuffleMode.Group, 2)
        compare(Playback.ProcessingState.Ready, 3)
        compare(Playback.All, undefined)
    }

    // Read through each type's name, as the screens read them (PageManager.repeatButton).
    function test_typesCarryOnlyTheirOwnValues() {
        compare([PageManager.All, PageManager.Group, PageManager.Ready], [undefined, undefined, undefined])
        compare([VideoPlayer.All, VideoPlayer.Group, VideoPlayer.Ready], [undefined, undefined, undefined])
        compare([PlayerPageState.All, PlayerPageState.Group, PlayerPageState.Ready], [undefined, undefined, undefined])
    }

    function test_ownValuesStay() {
        compare(PlayerPageState.None, 0)
        compare(PlayerPageState.CannotPlay, 3)
    }
}
