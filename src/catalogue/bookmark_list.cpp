/*
 * Turns the library's bookmarks into rows for a view, and into text, files and queues for the rest
 * of the app. The constructor, the two property setters and the library's signals end in
 * refresh(), which reads the bookmarks again, compares them with m_rows and tells views the
 * difference. Edits go to the library and come back by that same path, so m_rows has no second
 * writer. A row number therefore holds only until the next refresh.
 */
#include "catalogue/bookmark_list.h"
#include "catalogue/bookmark_texts.h"
#include "catalogue/entry_texts.h"
#include "catalogue/track_keys.h"
#include "common/address_rule.h"
#include "common/clipboard.h"
#include "common/service_locator.h"
#include "storage/library.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QSaveFile>

namespace {

// The key joins kind and id, as audio:12, so that a recording and a video with the same id stay in
// separate groups.
QString sectionOf(const LibraryItem &item)
{
    return LibraryItem::kindName(item.kind) + u':' + item.id;
}

// Every item's bookmarks (given newest first) grouped by item: the groups in the
// order of their newest bookmarks, each by position.
QList<Bookmark> grouped(const QList<Bookmark> &newestFirst)
{
    // A QHash has no order of its own, so the order of the groups is kept beside it.
    QList<LibraryItem> groups;
    QHash<LibraryItem, QList<Bookmark>> byItem;
    for (const Bookmark &bookmark : newestFirst) {
        // The input runs newest first, so the first bookmark met for an item settles its group's
        // place. The test has to come before byItem[], which adds the key.
        if (!byItem.contains(bookmark.item))
            groups.append(bookmark.item);
        byItem[bookmark.item].prepend(bookmark); // the one added first first, as a position's ties go
    }
    QList<Bookmark> rows;
    rows.reserve(newestFirst.size());
    for (const LibraryItem &item : std::as_const(groups)) {
        QList<Bookmark> group = byItem.value(item);
        // Stable, so two bookmarks at one position stay oldest first. Given X at 50 s, Y at 10 s
        // and X at 20 s, newest first, the rows become X 20, X 50, Y 10.
        std::stable_sort(group.begin(), group.end(), [](const Bookmark &a, const Bookmark &b) { return a.positionMs < b.positionMs; });
        rows.append(group);
    }
    return rows;
}

// rows is before with one row left out (removed >= 0) or one row put in (inserted
// >= 0); else neither.
void oneRowApart(const QList<Bookmark> &before, const QList<Bookmark> &rows, qsizetype *removed, qsizetype *inserted)
{
    *removed = *inserted = -1;
    const QList<Bookmark> &longer = before.size() > rows.size() ? before : rows;
    const QList<Bookmark> &shorter = before.size() > rows.size() ? rows : before;
    if (longer.size() != shorter.size() + 1)
        return;
    qsizetype at = 0;
    while (at < shorter.size() && longer.at(at) == shorter.at(at))
        ++at;
    // The rest must match one place further on. From A B C to A C, at is 1, the longer list's row
    // 2 equals the shorter's row 1, and removed becomes 1. Rows are compared whole, so a note
    // changed in the same step makes the answer neither.
    for (qsizetype i = at; i < shorter.size(); ++i) {
        if (!(longer.at(i + 1) == shorter.at(i)))
            return;
    }
    (&longer == &before ? *removed : *inserted) = at;
}

} // namespace

BookmarkList::BookmarkList(QObject *parent)
    : QAbstractListModel(parent)
{
    // Without a library m_library stays null: read() then returns no rows, and setNote() and
    // remove() do nothing.
    if (getIt().isRegistered<Library>()) {
        m_library = &getIt().get<Library>();
        connect(m_library, &Library::bookmarksChanged, this, &BookmarkList::refresh);
        connect(m_library, &Library::opened, this, &BookmarkList::refresh);
    }
    refresh();
}

// While the id is empty a new kind changes no rows, since item() names nothing yet. With both set,
// going from audio 5 to video 7 by the kind first reads video 5 in between.
void BookmarkList::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit itemChanged();
    refresh();
}

void BookmarkList::setItemId(const QString &id)
{
    if (id == m_itemId)
        return;
    m_itemId = id;
    emit itemChanged();
    refresh();
}

// None for an unknown kind name as well as for a missing id; read() takes none as a request for
// the bookmarks of every item.
std::optional<LibraryItem> BookmarkList::item() const
{
    const std::optional<LibraryItem::Kind> kind = LibraryItem::kindNamed(m_kind);
    if (!kind || m_itemId.isEmpty())
        return std::nullopt;
    return LibraryItem{*kind, m_itemId};
}

QList<Bookmark> BookmarkList::read() const
{
    if (!m_library)
        return {};
    if (const std::optional<LibraryItem> one = item())
        return m_library->bookmarks(*one);
    // grouped() counts on getting the newest first.
    return grouped(m_library->allBookmarks());
}

void BookmarkList::refresh()
{
    QList<Bookmark> rows = read();
    if (rows == m_rows)
        return;
    if (rows.size() == m_rows.size()) {
        const bool sameBookmarks = std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                                              [](const Bookmark &a, const Bookmark &b) { return a.id == b.id; });
        if (sameBookmarks) {
            // The same rows, a note or a snapshot changed: a view keeps its place.
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (!(rows.at(i) == m_rows.at(i))) {
                    m_rows[i] = rows.at(i);
                    // Without a list of roles this covers them all, so a heading made from the
                    // changed snapshot is read again too.
                    emit dataChanged(index(int(i)), index(int(i)));
                }
            }
            return;
        }
    }
    qsizetype removed, inserted;
    oneRowApart(m_rows, rows, &removed, &inserted);
    // The row after one put in or taken out may start its group, or no longer does.
    const auto headingAfter = [this](qsizetype row) {
        if (row < rowCount())
            emit dataChanged(index(int(row)), index(int(row)), {HeadingRole});
    };
    if (removed >= 0) {
        // Qt wants the data to change between the begin and end calls, so that views never see a
        // count that disagrees with the signals.
        beginRemoveRows({}, int(removed), int(removed));
        m_rows = std::move(rows);
        endRemoveRows();
        headingAfter(removed);
    } else if (inserted >= 0) {
        beginInsertRows({}, int(inserted), int(inserted));
        m_rows = std::move(rows);
        endInsertRows();
        // The row that stood here is one further down now: with a row put in at 3, the former row
        // 3 is at 4 and may lose its heading. After a removal the next row has the removed one's
        // number instead.
        headingAfter(inserted + 1);
    } else {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Also reached by a reset between lists of equal length, so a handler may find the count
    // unchanged.
    emit countChanged();
}

int BookmarkList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BookmarkList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Bookmark &b = m_rows.at(index.row());
    switch (role) {
    case BookmarkIdRole: return b.id;
    case KindRole: return LibraryItem::kindName(b.item.kind);
    case IsVideoRole: return b.item.kind == LibraryItem::Kind::Video;
    case ItemIdRole: return b.item.id; // as text: ids go past 2^53
    case TitleRole: return b.snapshot.title;
    case SpeakerRole: return b.snapshot.speaker;
    case PositionMsRole: return b.positionMs;
    case TimeTextRole: return EntryTexts::clock(b.positionMs);
    case NoteRole: return b.note;
    case CreatedAtRole: return QDateTime::fromMSecsSinceEpoch(b.createdAt);
    case SectionRole: return sectionOf(b.item);
    case HeadingRole:
        // Works because a group's rows are adjacent. heading() falls back to a text for an item
        // without title and speaker, so an empty result means that the row does not start a group.
        return index.row() > 0 && m_rows.at(index.row() - 1).item == b.item ? QString() : BookmarkTexts::heading(b.snapshot);
    default: return {};
    }
}

QHash<int, QByteArray> BookmarkList::roleNames() const
{
    return {
        {BookmarkIdRole, "bookmarkId"}, {KindRole, "kind"}, {IsVideoRole, "isVideo"}, {ItemIdRole, "itemId"},
        {TitleRole, "title"}, {SpeakerRole, "speaker"}, {PositionMsRole, "positionMs"}, {TimeTextRole, "timeText"},
        {NoteRole, "note"}, {CreatedAtRole, "createdAt"}, {SectionRole, "section"},
        {HeadingRole, "heading"},
    };
}

int BookmarkList::rowOf(const QString &bookmarkId) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == bookmarkId)
            return int(i);
    }
    return -1;
}

// Reads the group's first row, as HeadingRole does, so both give the same text even if snapshots
// within a group differ.
QString BookmarkList::sectionTitle(const QString &section) const
{
    for (const Bookmark &bookmark : m_rows) {
        if (sectionOf(bookmark.item) == section)
            return BookmarkTexts::heading(bookmark.snapshot);
    }
    return {};
}

// m_rows is left alone: the new note shows once bookmarksChanged runs refresh().
void BookmarkList::setNote(int row, const QString &note)
{
    if (m_library && row >= 0 && row < rowCount())
        m_library->setBookmarkNote(m_rows.at(row).id, note);
}

void BookmarkList::remove(int row)
{
    if (m_library && row >= 0 && row < rowCount())
        m_library->removeBookmark(m_rows.at(row).id);
}

QString BookmarkList::copyText(int row) const
{
    return row >= 0 && row < rowCount() ? BookmarkTexts::copyText(m_rows.at(row)) : QString();
}

void BookmarkList::copy(int row) const
{
    // The range is checked here as well as in copyText(), since a bad row's empty text would
    // otherwise replace what the clipboard holds.
    if (row >= 0 && row < rowCount() && getIt().isRegistered<Clipboard>())
        getIt().get<Clipboard>().setText(copyText(row));
}

QString BookmarkList::exportMarkdown(const QUrl &file) const
{
    // Qt 6.4's file dialog hands over a file name typed in it as a bare path.
    const bool barePath = file.scheme().isEmpty() && QDir::isAbsolutePath(file.path());
    if (!file.isLocalFile() && !barePath)
        return QCoreApplication::translate("BookmarkList", "书签只能导出到本机的文件：%1").arg(file.toDisplayString());
    // QSaveFile puts the file in place at commit(), so an export that fails before that leaves an
    // earlier file of the same name as it was.
    QSaveFile out(barePath ? file.path() : file.toLocalFile());
    // markdown() starts a heading whenever the item changes; the grouped order of m_rows is what
    // makes that one heading per item.
    const QByteArray utf8 = BookmarkTexts::markdown(m_rows).toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(utf8) != utf8.size() || !out.commit())
        return QCoreApplication::translate("BookmarkList", "无法导出书签：%1").arg(out.errorString());
    return {};
}

QUrl BookmarkList::suggestedExportFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    //: The name first offered for the file of exported bookmarks
    return QUrl::fromLocalFile(QDir(folder).filePath(QCoreApplication::translate("BookmarkList", "书签") + QStringLiteral(".md")));
}

std::optional<qint64> BookmarkList::positionAt(int row) const
{
    return row >= 0 && row < rowCount() ? std::optional<qint64>(m_rows.at(row).positionMs) : std::nullopt;
}

std::optional<PlayQueueSource::Queue> BookmarkList::queueFrom(int row) const
{
    if (row < 0 || row >= rowCount() || m_rows.at(row).item.kind != LibraryItem::Kind::Audio)
        return std::nullopt;
    const Bookmark &b = m_rows.at(row);
    // A queue of one track: index 0, begun at the bookmark's position.
    return Queue{LazyList<Row>(QList<Row>{trackRowOf(b.item, b.snapshot)}), 0, b.positionMs};
}

// Takes in videos, which queueFrom() turns down; a live item gives none.
std::optional<Row> BookmarkList::trackAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const Bookmark &b = m_rows.at(row);
    if (b.item.kind == LibraryItem::Kind::Live || !AddressRule::allows(b.snapshot.url, AddressRule::Use::Recording))
        return std::nullopt;
    return trackRowOf(b.item, b.snapshot);
}
