pragma Singleton
import QtQuick
import Quilmer.Catalogue
import Quilmer.Media

// The texts that say why something cannot be shown or played, and the name of an
// entry without a title: one place for all.
QtObject {
    // A catalogue title as it is, or "无标题" when there is none, for screen readers
    // and the window title.
    function titleOrUntitled(title) {
        const text = title === undefined || title === null ? "" : String(title)
        return text !== "" ? text : qsTr("无标题")
    }

    // What a screen reader says for a row: title, number and speaker, those there are,
    // then how far the listener has got (time left, or heard to its end).
    function rowName(title, number, speaker, progress) {
        const parts = [titleOrUntitled(title)]
        for (const part of [number, speaker, progress]) {
            const text = part === undefined || part === null ? "" : String(part).trim()
            if (text !== "")
                parts.push(text)
        }
        return parts.join(qsTr("，"))
    }

    function failure(kind) {
        switch (kind) {
        case Playback.Failure.Unreachable: return qsTr("无法连接服务器")
        case Playback.Failure.NotFound: return qsTr("找不到文件 (404)")
        case Playback.Failure.Unsupported: return qsTr("不支持的地址")
        case Playback.Failure.Undecodable: return qsTr("无法解码这个文件")
        case Playback.Failure.ConnectionLost: return qsTr("连接中断")
        case Playback.Failure.NoOutput: return qsTr("没有可用的声音输出设备")
        }
        return qsTr("播放出错")
    }

    // The switch that evens out the loudness of what plays.
    readonly property string levelling: qsTr("音量均衡")

    // Why a list shows no rows; empty while its download has not ended.
    function emptyList(reason) {
        switch (reason) {
        case CatalogueAvailability.NoneSent: return qsTr("暂无内容")
        case CatalogueAvailability.Unreachable: return qsTr("无法连接服务器")
        case CatalogueAvailability.ServerError: return qsTr("服务器返回错误")
        }
        return ""
    }
}
