<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AudioAll</name>
    <message>
        <source>这条录音没有可播放的地址</source>
        <translation>This recording has no address to play</translation>
    </message>
    <message>
        <source>音频列表</source>
        <translation>Audio list</translation>
    </message>
    <message>
        <source>正在播放</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>没有可播放的地址</source>
        <translation>No address to play</translation>
    </message>
</context>
<context>
    <name>BookmarkExportDialog</name>
    <message>
        <source>导出全部书签</source>
        <translation>Export all bookmarks</translation>
    </message>
    <message>
        <source>Markdown 文件 (*.md)</source>
        <translation>Markdown files (*.md)</translation>
    </message>
    <message>
        <source>书签已导出</source>
        <translation>Bookmarks exported</translation>
    </message>
</context>
<context>
    <name>BookmarkList</name>
    <message>
        <source>书签只能导出到本机的文件：%1</source>
        <translation>Bookmarks can only be exported to a file on this computer: %1</translation>
    </message>
    <message>
        <source>无法导出书签：%1</source>
        <translation>Could not export the bookmarks: %1</translation>
    </message>
    <message>
        <source>书签</source>
        <extracomment>The name first offered for the file of exported bookmarks</extracomment>
        <translation>Bookmarks</translation>
    </message>
</context>
<context>
    <name>BookmarkNoteEditor</name>
    <message>
        <source>书签备注</source>
        <translation>Bookmark note</translation>
    </message>
    <message>
        <source>位置 %1</source>
        <translation>At %1</translation>
    </message>
    <message>
        <source>备注（可不填）</source>
        <translation>Note (optional)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>BookmarkRow</name>
    <message>
        <source>书签 %1</source>
        <translation>Bookmark %1</translation>
    </message>
    <message>
        <source>（无备注）</source>
        <translation>(no note)</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>编辑备注</source>
        <translation>Edit note</translation>
    </message>
    <message>
        <source>删除书签</source>
        <translation>Delete bookmark</translation>
    </message>
</context>
<context>
    <name>BookmarkTexts</name>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>BottomNavigation</name>
    <message>
        <source>直播</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>导航</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>我的</source>
        <translation>Mine</translation>
    </message>
</context>
<context>
    <name>CatalogueDatabase</name>
    <message>
        <source>无法写入本地目录（%1），本次的目录只保存在内存中</source>
        <translation>Cannot write the local catalogue (%1); this run keeps the catalogue in memory only</translation>
    </message>
    <message>
        <source>本地目录副本无法使用，已另存为 %1，并重新下载目录</source>
        <translation>The local copy of the catalogue could not be used; it was kept as %1 and the catalogue is downloaded again</translation>
    </message>
</context>
<context>
    <name>CatalogueFilters</name>
    <message>
        <source>传道人</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <source>年份</source>
        <translation>Year</translation>
    </message>
</context>
<context>
    <name>CatalogueList</name>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Address of the catalogue server (else $%1, the config file, or %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print debug output of every subsystem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quilmer直播: live streams, videos and audio recordings.</source>
        <translation>Quilmer直播: live streams, videos and audio recordings.</translation>
    </message>
</context>
<context>
    <name>ControlButtons</name>
    <message>
        <source>上一首</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一首</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>DownloadQueue</name>
    <message>
        <source>存储空间不足</source>
        <translation>Not enough storage space</translation>
    </message>
    <message>
        <source>无法连接服务器</source>
        <translation>Cannot reach the server</translation>
    </message>
    <message>
        <source>服务器返回错误</source>
        <translation>The server answered with an error</translation>
    </message>
    <message>
        <source>不支持的地址</source>
        <translation>Unsupported address</translation>
    </message>
    <message>
        <source>无法写入下载文件</source>
        <translation>Cannot write the downloaded file</translation>
    </message>
    <message>
        <source>无法下载：%1</source>
        <translation>Cannot download: %1</translation>
    </message>
</context>
<context>
    <name>Downloads</name>
    <message>
        <source>已下载 %1</source>
        <translation>%1 downloaded</translation>
    </message>
    <message>
        <source>可用空间 %1</source>
        <translation>%1 free</translation>
    </message>
    <message>
        <source>等待下载</source>
        <translation>Waiting to download</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
</context>
<context>
    <name>EntryTexts</name>
    <message>
        <source>已看完</source>
        <translation>Watched</translation>
    </message>
    <message>
        <source>已听完</source>
        <translation>Played</translation>
    </message>
    <message>
        <source>剩余 %1 分钟</source>
        <translation>%1 min left</translation>
    </message>
</context>
<context>
    <name>FilterDropdown</name>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Quilmer直播</source>
        <translation>Quilmer直播</translation>
    </message>
</context>
<context>
    <name>ItemMarksPanel</name>
    <message>
        <source>已添加书签</source>
        <translation>Bookmark added</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Favourite</translation>
    </message>
    <message>
        <source>取消收藏</source>
        <translation>Remove from favourites</translation>
    </message>
    <message>
        <source>添加书签</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>添加书签 (B)</source>
        <translation>Add bookmark (B)</translation>
    </message>
    <message>
        <source>书签</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>书签已复制</source>
        <translation>Bookmark copied</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>重新下载</source>
        <translation>Download again</translation>
    </message>
    <message>
        <source>已下载</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>暂停下载</source>
        <translation>Pause download</translation>
    </message>
    <message>
        <source>继续下载</source>
        <translation>Resume download</translation>
    </message>
    <message>
        <source>已加入下载</source>
        <translation>Added to downloads</translation>
    </message>
</context>
<context>
    <name>KeysHelp</name>
    <message>
        <source>键盘快捷键</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>空格</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>播放或暂停</source>
        <translation>Play or pause</translation>
    </message>
    <message>
        <source>← / →</source>
        <translation>← / →</translation>
    </message>
    <message>
        <source>后退或前进 10 秒</source>
        <translation>Back or forward 10 seconds</translation>
    </message>
    <message>
        <source>+ / -，Ctrl+↑ / Ctrl+↓</source>
        <translation>+ / -, Ctrl+↑ / Ctrl+↓</translation>
    </message>
    <message>
        <source>调高或调低音量（正在播放页）</source>
        <translation>Volume up or down (now playing)</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>N / P</source>
        <translation>N / P</translation>
    </message>
    <message>
        <source>下一首或上一首（正在播放页）</source>
        <translation>Next or previous (now playing)</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>添加书签（正在播放页、视频页）</source>
        <translation>Add a bookmark (now playing, a video&apos;s page)</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>全屏（视频）</source>
        <translation>Full screen (video)</translation>
    </message>
    <message>
        <source>F5，Ctrl+R</source>
        <translation>F5, Ctrl+R</translation>
    </message>
    <message>
        <source>刷新列表</source>
        <translation>Refresh the list</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Menu，Shift+F10</source>
        <translation>Menu, Shift+F10</translation>
    </message>
    <message>
        <source>打开所选行的菜单</source>
        <translation>Open the selected row&apos;s menu</translation>
    </message>
    <message>
        <source>Ctrl+↑ / Ctrl+↓</source>
        <translation>Ctrl+↑ / Ctrl+↓</translation>
    </message>
    <message>
        <source>在播放队列中移动所选项</source>
        <translation>Move the selected entry in the queue</translation>
    </message>
    <message>
        <source>Esc，Alt+←</source>
        <translation>Esc, Alt+←</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>F1，Ctrl+?</source>
        <translation>F1, Ctrl+?</translation>
    </message>
    <message>
        <source>显示这个列表</source>
        <translation>Show this list</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>%1（正在播放页）</source>
        <translation>%1 (now playing)</translation>
    </message>
    <message>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message>
        <source>回到直播（直播）</source>
        <translation>Back to live (live stream)</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>LibraryDatabase</name>
    <message>
        <source>无法写入资料库（%1），本次的收听记录只保存在内存中</source>
        <translation>Cannot write the library (%1); this run keeps what you play in memory only</translation>
    </message>
    <message>
        <source>资料库来自较新版本的 Quilmer，已原样保留；本次的收听记录只保存在内存中</source>
        <translation>The library was written by a newer version of Quilmer and is left as it is; this run keeps what you play in memory only</translation>
    </message>
    <message>
        <source>资料库已损坏，已另存为 %1，并新建资料库</source>
        <translation>The library was damaged; it was kept as %1 and a new one was made</translation>
    </message>
</context>
<context>
    <name>LibraryList</name>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>%1月%2日</source>
        <translation>%2/%1</translation>
    </message>
    <message>
        <source>%1年%2月%3日</source>
        <translation>%3/%2/%1</translation>
    </message>
</context>
<context>
    <name>ListeningControls</name>
    <message>
        <source>取消静音</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>播放速度 %1</source>
        <translation>Playback speed %1</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Playback speed</translation>
    </message>
    <message>
        <source>睡眠定时 %1</source>
        <translation>Sleep timer %1</translation>
    </message>
    <message>
        <source>睡眠定时</source>
        <translation>Sleep timer</translation>
    </message>
    <message>
        <source>本集结束时</source>
        <translation>End of this recording</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>取消睡眠定时</source>
        <translation>Cancel the sleep timer</translation>
    </message>
    <message>
        <source>播放队列</source>
        <translation>Play queue</translation>
    </message>
</context>
<context>
    <name>LiveNotices</name>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>直播开始：%1</source>
        <translation>Now live: %1</translation>
    </message>
    <message>
        <source>观看</source>
        <translation>Watch</translation>
    </message>
</context>
<context>
    <name>Livestream</name>
    <message>
        <source>直播</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>直播列表</source>
        <translation>Live list</translation>
    </message>
</context>
<context>
    <name>MainPlayerPlaying</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>后退10秒</source>
        <translation>Back 10 seconds</translation>
    </message>
    <message>
        <source>前进10秒</source>
        <translation>Forward 10 seconds</translation>
    </message>
    <message>
        <source>随机</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>没有正在播放的录音</source>
        <translation>No recording is playing</translation>
    </message>
    <message>
        <source>无法播放</source>
        <translation>Cannot play</translation>
    </message>
    <message>
        <source>正在播放</source>
        <translation>Now playing</translation>
    </message>
    <message>
        <source>重复：单曲</source>
        <translation>Repeat: one</translation>
    </message>
    <message>
        <source>重复：全部</source>
        <translation>Repeat: all</translation>
    </message>
    <message>
        <source>重复：关</source>
        <translation>Repeat: off</translation>
    </message>
</context>
<context>
    <name>Mine</name>
    <message>
        <source>我的</source>
        <translation>Mine</translation>
    </message>
    <message>
        <source>继续收听</source>
        <translation>Continue listening</translation>
    </message>
    <message>
        <source>最近播放</source>
        <translation>Recently played</translation>
    </message>
    <message>
        <source>还没有听到一半的录音或视频</source>
        <translation>Nothing in progress yet</translation>
    </message>
    <message>
        <source>还没有播放记录</source>
        <translation>Nothing played yet</translation>
    </message>
    <message>
        <source>清除记录</source>
        <translation>Clear history</translation>
    </message>
    <message>
        <source>清除播放记录？</source>
        <translation>Clear the history?</translation>
    </message>
    <message>
        <source>收听位置和已听完的标记会保留。</source>
        <translation>Places and played marks are kept.</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>书签</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>还没有收藏</source>
        <translation>No favourites yet</translation>
    </message>
    <message>
        <source>导出全部书签</source>
        <translation>Export all bookmarks</translation>
    </message>
    <message>
        <source>书签已复制</source>
        <translation>Bookmark copied</translation>
    </message>
    <message>
        <source>还没有书签：在正在播放页或视频页按“添加书签”</source>
        <translation>No bookmarks yet: press “Add bookmark” on the now-playing page or a video&apos;s page</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>下载完成后即可离线播放</source>
        <translation>Plays offline once the download has finished</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>删除已听完的下载</source>
        <translation>Delete played downloads</translation>
    </message>
    <message>
        <source>已下载</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>暂停下载</source>
        <translation>Pause download</translation>
    </message>
    <message>
        <source>继续下载</source>
        <translation>Resume download</translation>
    </message>
    <message>
        <source>删除下载</source>
        <translation>Delete download</translation>
    </message>
    <message>
        <source>取消下载</source>
        <translation>Cancel download</translation>
    </message>
    <message>
        <source>还没有下载：在列表的菜单、正在播放页或视频页按“下载”</source>
        <translation>No downloads yet: press “Download” in a row&apos;s menu, on the now-playing page or a video&apos;s page</translation>
    </message>
    <message>
        <source>删除已听完的下载？</source>
        <translation>Delete played downloads?</translation>
    </message>
    <message>
        <source>已听完（已看完）的录音和视频的下载文件会被删除，收听记录会保留。</source>
        <translation>The downloaded files of recordings and videos played (or watched) to the end are deleted; the history is kept.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message numerus="yes">
        <source>已删除 %n 个下载</source>
        <translation>
            <numerusform>%n download deleted</numerusform>
            <numerusform>%n downloads deleted</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MiniPlayer</name>
    <message>
        <source>迷你播放器</source>
        <translation>Mini player</translation>
    </message>
</context>
<context>
    <name>MiniPlayerBar</name>
    <message>
        <source>播放进度</source>
        <translation>Playback position</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>MprisService</name>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>MusicVisualizer</name>
    <message>
        <source>正在播放</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
</context>
<context>
    <name>MyApp</name>
    <message>
        <source>%1 — Quilmer直播</source>
        <translation>%1 — Quilmer直播</translation>
    </message>
    <message>
        <source>Quilmer直播</source>
        <translation>Quilmer直播</translation>
    </message>
</context>
<context>
    <name>NoResultsView</name>
    <message>
        <source>没有找到 %1</source>
        <translation>Nothing found for %1</translation>
    </message>
    <message>
        <source>没有找到</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>清除筛选</source>
        <translation>Clear filters</translation>
    </message>
    <message>
        <source>搜索全部</source>
        <translation>Search all</translation>
    </message>
</context>
<context>
    <name>PageManager</name>
    <message>
        <source>无法播放：%1</source>
        <translation>Cannot play: %1</translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有可用的声音输出设备，无法播放声音</source>
        <translation>No sound output device is available; sound cannot be played</translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 条录音无法播放，已跳过</source>
        <translation>
            <numerusform>%n more recording could not be played and was skipped</numerusform>
            <numerusform>%n more recordings could not be played and were skipped</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PlayStream</name>
    <message>
        <source>直播</source>
        <translation>Live</translation>
    </message>
</context>
<context>
    <name>PlayVideo</name>
    <message>
        <source>视频播放</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>PlayerPage</name>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法播放</source>
        <translation>Cannot play</translation>
    </message>
    <message>
        <source>找不到这个条目</source>
        <translation>This entry cannot be found</translation>
    </message>
    <message>
        <source>这个条目没有可播放的地址</source>
        <translation>This entry has no address to play</translation>
    </message>
    <message>
        <source>滚动</source>
        <translation>Scroll</translation>
    </message>
    <message>
        <source>从头播放</source>
        <translation>Start over</translation>
    </message>
</context>
<context>
    <name>ProblemView</name>
    <message>
        <source>重试</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>PullToRefresh</name>
    <message>
        <source>Pull to refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refreshing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last updated at %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>播放队列</source>
        <translation>Play queue</translation>
    </message>
    <message>
        <source>从队列中移除 %1</source>
        <translation>Remove %1 from the queue</translation>
    </message>
    <message>
        <source>正在播放</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>清空队列</source>
        <translation>Clear queue</translation>
    </message>
    <message>
        <source>保留正在播放的一项</source>
        <translation>Keeps the entry playing</translation>
    </message>
    <message>
        <source>%1 已移到第 %2 位</source>
        <translation>%1 moved to place %2</translation>
    </message>
    <message>
        <source>第 %1 项，共 %2 项；Ctrl+上下方向键移动</source>
        <translation>%1 of %2; Ctrl+Up or Down moves it</translation>
    </message>
</context>
<context>
    <name>RowMenu</name>
    <message>
        <source>标为未看完</source>
        <translation>Mark as unwatched</translation>
    </message>
    <message>
        <source>标为未听完</source>
        <translation>Mark as unplayed</translation>
    </message>
    <message>
        <source>标为已看完</source>
        <translation>Mark as watched</translation>
    </message>
    <message>
        <source>标为已听完</source>
        <translation>Mark as played</translation>
    </message>
    <message>
        <source>下一首播放</source>
        <translation>Play next</translation>
    </message>
    <message>
        <source>将在下一首播放</source>
        <translation>Plays next</translation>
    </message>
    <message>
        <source>添加到播放队列</source>
        <translation>Add to queue</translation>
    </message>
    <message>
        <source>已添加到播放队列</source>
        <translation>Added to the queue</translation>
    </message>
    <message>
        <source>取消收藏</source>
        <translation>Remove from favourites</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Add to favourites</translation>
    </message>
    <message>
        <source>复制链接</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>链接已复制</source>
        <translation>Link copied</translation>
    </message>
    <message>
        <source>这一项没有可播放的地址</source>
        <translation>This entry has no address to play</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>重新下载</source>
        <translation>Download again</translation>
    </message>
    <message>
        <source>删除下载</source>
        <translation>Delete download</translation>
    </message>
    <message>
        <source>已加入下载</source>
        <translation>Added to downloads</translation>
    </message>
</context>
<context>
    <name>ScreenSaverWakeLock</name>
    <message>
        <source>正在播放视频</source>
        <translation>Playing a video</translation>
    </message>
</context>
<context>
    <name>SearchField</name>
    <message>
        <source>搜索标题、传道人或编号</source>
        <translation>Search titles, speakers or numbers</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>清除搜索</source>
        <translation>Clear the search</translation>
    </message>
</context>
<context>
    <name>SeekBar</name>
    <message>
        <source>进度</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>StaleListBanner</name>
    <message>
        <source>重试</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>StatusNotifierItem</name>
    <message>
        <source>显示窗口</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>下一首</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>找不到文件 (404)</source>
        <translation>File not found (404)</translation>
    </message>
    <message>
        <source>不支持的地址</source>
        <translation>Unsupported address</translation>
    </message>
    <message>
        <source>无法解码这个文件</source>
        <translation>This file cannot be decoded</translation>
    </message>
    <message>
        <source>连接中断</source>
        <translation>The connection was lost</translation>
    </message>
    <message>
        <source>没有可用的声音输出设备</source>
        <translation>No sound output device is available</translation>
    </message>
    <message>
        <source>播放出错</source>
        <translation>Playback failed</translation>
    </message>
    <message>
        <source>暂无内容</source>
        <translation>Nothing here yet</translation>
    </message>
    <message>
        <source>无法连接服务器</source>
        <translation>Cannot reach the server</translation>
    </message>
    <message>
        <source>服务器返回错误</source>
        <translation>The server answered with an error</translation>
    </message>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>离线 — 显示上次的列表</source>
        <translation>Offline — showing the last list</translation>
    </message>
    <message>
        <source>服务器返回错误 — 显示上次的列表</source>
        <translation>Server error — showing the last list</translation>
    </message>
    <message>
        <source>音量均衡</source>
        <translation>Loudness levelling</translation>
    </message>
    <message>
        <source>直播</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>后退 30 秒</source>
        <translation>Back 30 seconds</translation>
    </message>
    <message>
        <source>回到直播</source>
        <translation>Back to live</translation>
    </message>
    <message>
        <source>正在重新连接…</source>
        <translation>Reconnecting…</translation>
    </message>
    <message>
        <source>落后 %1</source>
        <translation>%1 behind</translation>
    </message>
    <message>
        <source>距上次画面 %1</source>
        <translation>%1 since the last picture</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>关闭窗口后继续播放</source>
        <translation>Keep playing when closed</translation>
    </message>
    <message>
        <source>关闭窗口后，声音继续播放，应用的图标留在托盘中：从那里回到窗口或退出。Ctrl+Q 随时退出。</source>
        <translation>When the window is closed, the sound plays on and the app&apos;s icon stays in the tray: go back to the window or quit from there. Ctrl+Q quits at any time.</translation>
    </message>
    <message>
        <source>桌面没有托盘，关闭窗口仍会退出应用。</source>
        <translation>The desktop has no tray; closing the window still quits the app.</translation>
    </message>
    <message>
        <source>直播开始时通知</source>
        <translation>Notify when a live stream starts</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>传道人：%1</source>
        <translation>Speaker: %1</translation>
    </message>
    <message>
        <source>年份：%1</source>
        <translation>Year: %1</translation>
    </message>
    <message>
        <source>没有符合筛选的内容</source>
        <translation>Nothing matches the filters</translation>
    </message>
    <message>
        <source>%1 下没有内容</source>
        <translation>Nothing with %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 下没有结果；不加筛选有 %n 条</source>
        <translation>
            <numerusform>No results with %1; %n result without the filters</numerusform>
            <numerusform>No results with %1; %n results without the filters</numerusform>
        </translation>
    </message>
    <message>
        <source>已下载</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>等待下载</source>
        <translation>Waiting to download</translation>
    </message>
    <message>
        <source>下载中 %1%</source>
        <translation>Downloading %1%</translation>
    </message>
    <message>
        <source>已暂停 %1%</source>
        <translation>Paused %1%</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>VideoAll</name>
    <message>
        <source>视频列表</source>
        <translation>Video list</translation>
    </message>
    <message>
        <source>视频网格</source>
        <translation>Video grid</translation>
    </message>
</context>
<context>
    <name>VideoChrome</name>
    <message>
        <source>视频播放器</source>
        <translation>Video player</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>取消静音</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Playback speed</translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation>Exit full screen</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
</context>
<context>
    <name>Videos</name>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>媒体</source>
        <translation>Media</translation>
    </message>
</context>
</TS>
