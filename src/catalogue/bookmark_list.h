#pragma once

#include "common/play_queue_source.h"
#include "storage/library_marks.h"

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Library;

// The listener's bookmarks, from the library: one item's, by position, once kind
// and itemId name it; otherwise every item's, grouped by item, the group whose
// newest bookmark is newest first, each group by position. The role `section` is
// the same for the rows of one group (sectionTitle() reads its heading), and
// `heading` holds it on the group's first row. It follows the library at once.
//
// A recording's row tapped plays it alone from the bookmark's moment (a
// PlayQueueSource whose queue starts there).
class BookmarkList : public QAbstractListModel, public PlayQueueSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(PlayQueueSource)
    // "audio" or "video", and the item's id: both set, the list is that item's.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY itemChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Where an export is offered to go first: the documents folder, a file named for
    // the bookmarks.
    Q_PROPERTY(QUrl suggestedExportFile READ suggestedExportFile CONSTANT)

public:
    enum Role {
        BookmarkIdRole = Qt::UserRole + 1,
        KindRole,
        IsVideoRole,
        ItemIdRole,
        TitleRole,
        SpeakerRole,
        PositionMsRole,
        // The position as a clock shows it: "0:42", "1:02:03".
        TimeTextRole,
        NoteRole,
        // When it was added, a date and time.
        CreatedAtRole,
        // The group's key: the same for every row of one item.
        SectionRole,
        // The group's heading ("title — speaker") on its first row, empty on the
        // others: a list shows it above that row. (Qt 6.4 cannot make a ListView's
        // section headings from a component bound to its file's ids.)
        HeadingRole,
    };

    explicit BookmarkList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    int count() const { return rowCount(); }

    // The row of a bookmark by its id (as ItemMarks.addBookmark returns it); -1 when
    // the list does not hold it.
    Q_INVOKABLE int rowOf(const QString &bookmarkId) const;
    // The heading of a group by its section: "title — speaker".
    Q_INVOKABLE QString sectionTitle(const QString &section) const;
    // The listener's note of the row's bookmark (the empty text: none).
    Q_INVOKABLE void setNote(int row, const QString &note);
    Q_INVOKABLE void remove(int row);
    // The row as text to hand on: "title — speaker — 12:34 — note", then the address
    // at the moment (BookmarkTexts::copyText); copy() puts it on the clipboard.
    Q_INVOKABLE QString copyText(int row) const;
    Q_INVOKABLE void copy(int row) const;
    // Writes the list's rows to file (a local file's address) as Markdown, in UTF-8.
    // The empty text when it was written; else why not, to show in the window.
    Q_INVOKABLE QString exportMarkdown(const QUrl &file) const;
    static QUrl suggestedExportFile();

    // The row's moment; none for a row the list does not have.
    std::optional<qint64> positionAt(int row) const;
    // A recording's row: the recording alone, from the bookmark's moment.
    std::optional<Queue> queueFrom(int row) const override;
    std::optional<Row> trackAt(int row) const override;

signals:
    void itemChanged();
    void countChanged();

private:
    std::optional<LibraryItem> item() const;
    QList<Bookmark> read() const;
    // Takes the library's bookmarks as they are now, telling views as little as
    // the change allows.
    void refresh();

    Library *m_library = nullptr;
    QString m_kind;
    QString m_itemId;
    QList<Bookmark> m_rows;
};
