import QtQuick
import QtQuick.Dialogs
import Quilmer
import Quilmer.Common
import Quilmer.Catalogue

// Where the export of every bookmark is written: the listener chooses the file. Made
// the first time it is asked for (its module is read only then).
FileDialog {
    id: dialog
    objectName: "bookmarkExportDialog"
    required property BookmarkList bookmarks
    title: qsTr("导出全部书签")
    fileMode: FileDialog.SaveFile
    defaultSuffix: "md"
    nameFilters: [qsTr("Markdown 文件 (*.md)")]
    selectedFile: dialog.bookmarks.suggestedExportFile
    onAccepted: {
        const problem = dialog.bookmarks.exportMarkdown(dialog.selectedFile)
        Notices.post(problem === "" ? qsTr("书签已导出") : problem)
    }
}
