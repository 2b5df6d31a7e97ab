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

    // Over a list still showing its earlier rows, while its last download failed;
    // empty while it did not.
    function staleList(reason) {
        switch (reason) {
        case CatalogueAvailability.Unreachable: return qsTr("离线 — 显示上次的列表")
        case CatalogueAvailability.ServerError: return qsTr("服务器返回错误 — 显示上次的列表")
        }
        return ""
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

    // A live stream's page: the badge, the way back and forward, and its reconnecting.
    readonly property string live: qsTr("直播")
    readonly property string back30: qsTr("后退 30 秒")
    readonly property string goLive: qsTr("回到直播")
    readonly property string reconnecting: qsTr("正在重新连接…")
    // `time` as M:SS (TimeText.format).
    function behindBy(time) { return qsTr("落后 %1").arg(time) }
    function sinceLastPicture(time) { return qsTr("距上次画面 %1").arg(time) }

    // The settings ("我的", its title bar's button).
    readonly property string settings: qsTr("设置")
    readonly property string keepPlayingWhenClosed: qsTr("关闭窗口后继续播放")
    readonly property string keepPlayingInTray: qsTr("关闭窗口后，声音继续播放，应用的图标留在托盘中：从那里回到窗口或退出。Ctrl+Q 随时退出。")
    readonly property string keepPlayingNoTray: qsTr("桌面没有托盘，关闭窗口仍会退出应用。")
    readonly property string liveNotices: qsTr("直播开始时通知")

    // The speaker and year choices that narrow a list, as an empty list names them
    // ("传道人：王明道，年份：2019"); a value's empty text as the dropdown shows it.
    function filtersNamed(speaker, speakerRestricts, year, yearRestricts) {
        const value = (text) => text === "" ? qsTr("（空）") : text
        const parts = []
        if (speakerRestricts)
            parts.push(qsTr("传道人：%1").arg(value(speaker)))
        if (yearRestricts)
            parts.push(qsTr("年份：%1").arg(value(year)))
        return parts.join(qsTr("，"))
    }
    function noFilteredRows() { return qsTr("没有符合筛选的内容") }
    // Why a list under choices is empty: the choices hide its rows.
    function hiddenByChoices(filters) { return qsTr("%1 下没有内容").arg(filters) }
    // A search that finds nothing under the choices but would without them.
    function foundWithoutChoices(filters, count) { return qsTr("%1 下没有结果；不加筛选有 %n 条", "", count).arg(filters) }

    // Two parts of what a row says, either of which may be empty.
    function joined(first, second) {
        return first && second ? first + qsTr("，") + second : (first || second || "")
    }

    // What a row says of its download: "已下载", or how far it got; empty: none.
    function downloadMark(state, progress) {
        const percent = Math.floor((progress || 0) * 100)
        switch (state) {
        case Downloads.Finished: return qsTr("已下载")
        case Downloads.Queued: return qsTr("等待下载")
        case Downloads.Running: return qsTr("下载中 %1%").arg(percent)
        case Downloads.Paused: return qsTr("已暂停 %1%").arg(percent)
        case Downloads.Failed: return qsTr("下载失败")
        }
        return ""
    }
}
