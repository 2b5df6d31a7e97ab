#pragma once

#include "catalogue/catalogue_availability.h"
#include "catalogue/entry_states.h"
#include "catalogue/row_edit.h"
#include "catalogue/value_filter.h"
#include "storage/catalogue_rows.h"
#include "common/play_queue_source.h"
#include "common/row.h"

#include <QAbstractListModel>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

// The state of a catalogue screen (audio or video): every row of the last load,
// the rows shown under the speaker and year choices, and the two value lists, each
// narrowed by the other list's choice so that every value offered shows rows.
// The model's rows are the shown ones; it never holds a QObject per row.
class CatalogueList : public EditedListModel, public PlayQueueSource
{
    Q_OBJECT
    Q_INTERFACES(PlayQueueSource)
    QML_ELEMENT
    // "video" or "video_audio"; read by the next load.
    Q_PROPERTY(QString table READ table WRITE setTable NOTIFY tableChanged)
    Q_PROPERTY(QStringList speakers READ speakers NOTIFY valueListsChanged)
    Q_PROPERTY(QStringList years READ years NOTIFY valueListsChanged)
    // The chosen values, the empty text while nothing has been chosen (the empty
    // text may be a chosen value too: the Chosen properties tell them apart).
    Q_PROPERTY(QString selectedSpeaker READ selectedSpeaker NOTIFY selectedSpeakerChanged)
    Q_PROPERTY(bool speakerChosen READ speakerChosen NOTIFY selectedSpeakerChanged)
    Q_PROPERTY(QString selectedYear READ selectedYear NOTIFY selectedYearChanged)
    Q_PROPERTY(bool yearChosen READ yearChosen NOTIFY selectedYearChanged)
    // Whether the choice narrows the list (a value other than "All" is chosen).
    Q_PROPERTY(bool speakerRestricts READ speakerRestricts NOTIFY selectedSpeakerChanged)
    Q_PROPERTY(bool yearRestricts READ yearRestricts NOTIFY selectedYearChanged)
    // The search field's text: the shown rows are those whose title, speaker or
    // number holds it (see TextSearch), on top of the speaker and year choices.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The number of shown rows.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // While the speaker and year choices hide every row: how many the search alone (or,
    // with nothing searched, the table) would show without them; 0 while a row shows.
    Q_PROPERTY(int hiddenByFilters READ hiddenByFilters NOTIFY hiddenByFiltersChanged)
    // Why the table has no rows, for the empty view.
    Q_PROPERTY(CatalogueAvailability *availability READ availability CONSTANT)
    // The id of the entry the player holds, as text (the empty text: none); the screen
    // binds it from the player's current item. Its row reads true in the role `current`.
    Q_PROPERTY(QString currentId READ currentId WRITE setCurrentId NOTIFY currentIdChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NumberRole,
        YearRole,
        TitleRole,
        SpeakerRole,
        AttributionRole,
        LicenseRole,
        UrlRole,
        ThumbnailRole,
        // The audio row's second line: [number " "] speaker " " attribution.
        SubtitleRole,
        // Whether the row has an address the app may play (AddressRule).
        PlayableRole,
    };

    // The entry's state beyond its row (EntryStates), numbered apart from the row's
    // roles so that either set can grow.
    enum StateRole {
        CurrentRole = Qt::UserRole + 64,
        // The length, once known, as a clock shows it; else the empty text.
        LengthRole,
        // How far in an item in progress is, from 0 to 1 (0 for any other).
        ProgressRole,
        // "剩余 12 分钟" for an item in progress, "已听完" / "已看完" for one heard to its end.
        ProgressTextRole,
        FinishedRole,
        // Among the listener's favourites.
        FavouriteRole,
        // Its download (Downloads.State), how far it got (0 to 1), and whether it was
        // fetched from another address than the row's ("重新下载" is offered).
        DownloadStateRole,
        DownloadProgressRole,
        DownloadStaleRole,
    };

    explicit CatalogueList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString table() const { return m_table; }
    void setTable(const QString &table);
    QStringList speakers() const { return m_speakers; }
    QStringList years() const { return m_years; }
    QString selectedSpeaker() const { return m_choices.speaker.value_or(QString()); }
    bool speakerChosen() const { return m_choices.speaker.has_value(); }
    QString selectedYear() const { return m_choices.year.value_or(QString()); }
    bool yearChosen() const { return m_choices.year.has_value(); }
    bool speakerRestricts() const { return ValueFilter::restricts(m_choices.speaker); }
    bool yearRestricts() const { return ValueFilter::restricts(m_choices.year); }
    int hiddenByFilters() const { return m_hiddenByFilters; }
    int count() const { return rowCount(); }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    CatalogueAvailability *availability() const { return m_availability; }
    QString currentId() const { return m_entryStates.currentId(); }
    void setCurrentId(const QString &id);

    // Reads the table and lists every row; the choices are kept. When loads overlap,
    // the one started last decides what is shown.
    Q_INVOKABLE QCoro::QmlTask _fetch();
    // Filters with the new year and the kept speaker, then stores the year.
    Q_INVOKABLE void _loadYear(const QString &year);
    // Filters with the new speaker and the kept year, then stores the speaker.
    Q_INVOKABLE void _loadSpeaker(const QString &speaker);
    // Lifts both choices (nothing chosen); the search stays.
    Q_INVOKABLE void clearFilters();
    // Pull-to-refresh: downloads this catalogue again, then reloads. Resolves to
    // whether the download succeeded; on failure the rows stay as they are.
    Q_INVOKABLE QCoro::QmlTask _refresh();

    // The track maps of the whole shown list, in list order (a play request's queue).
    Q_INVOKABLE QVariantList trackMaps() const;
    // Whether the shown row has an http or https address to play.
    Q_INVOKABLE bool isPlayable(int row) const;
    // Marks the shown row's entry heard (a video: seen) to its end, or not.
    Q_INVOKABLE void setFinished(int row, bool finished);
    // Makes the shown row's entry one of the listener's favourites, or not.
    Q_INVOKABLE void setFavourite(int row, bool favourite);
    // Puts the row's address on the clipboard.
    Q_INVOKABLE void copyLink(int row) const;
    // Downloads the shown row's entry from its address (again: the download there
    // was is thrown away first).
    Q_INVOKABLE bool download(int row, bool again = false);
    // A tap's queue (see PlayQueueSource): the playable shown rows as track rows,
    // in list order; the tapped row's place among them.
    std::optional<Queue> queueFrom(int row) const override;
    // The shown row's track when it is playable: a recording's, or a video's to be
    // heard in the audio queue.
    std::optional<Row> trackAt(int row) const override;

    QCoro::Task<> fetch();
    // The reload after a download the screen did not ask for (the start-up one, a
    // periodic check) replaced the table: the rows the user narrowed the list to stay
    // narrowed, and the rows shown before are changed in place (RowEdit), so the
    // view keeps its place and its current row.
    QCoro::Task<> reloadAfterDownload();
    QCoro::Task<bool> refresh();

    // The same track maps with their keys in order: id, title, album, artist,
    // artUri, attribution, license, number, url (and video, true, for a video).
    QList<Row> trackMapRows() const;
    // The copy of a shown row (nine keys, in column order).
    Row shownRow(int row) const;
    // True when the full list itself is shown (nothing restricted).
    bool showsFullList() const { return !m_shown.has_value(); }

signals:
    void tableChanged();
    void valueListsChanged();
    void selectedSpeakerChanged();
    void selectedYearChanged();
    void countChanged();
    void searchTextChanged();
    void hiddenByFiltersChanged();
    void currentIdChanged();

private:
    int fullIndex(int shownRow) const { return m_shown ? m_shown->at(shownRow) : shownRow; }
    // The ids of these rows shown so (std::nullopt: every row), in order.
    static QList<qint64> idsOf(const CatalogueRows &rows, const std::optional<QList<int>> &shown);
    // Row i of the full list as a track (keys id, title, album, artist, artUri,
    // attribution, license, number, url).
    Row trackRow(int i) const;
    // Row i of the full list as the library names it, and what it keeps of it.
    LibraryItem libraryItem(int i) const;
    ItemSnapshot snapshot(int i) const;
    // Shows these rows, which the `applied` choices and the search let through.
    void show(std::optional<QList<int>> shown, const ValueFilter::Choices &applied);
    // After the shown rows changed: their count, and what the applied choices hide.
    void shownChanged(int countBefore, const ValueFilter::Choices &applied);
    // The two value lists for the stored choices.
    void offerValues();
    // The rows these choices and the search let through (std::nullopt: every row).
    std::optional<QList<int>> rowsFor(const ValueFilter::Choices &choices) const;
    std::optional<QList<int>> rowsFor(const CatalogueRows &rows, const ValueFilter::Choices &choices) const;
    void setLoaded(CatalogueRows rows, bool keepChoices);
    QCoro::Task<> load(bool keepChoices);
    // The shown rows of these entries changed in these roles.
    void entriesChanged(const QList<qint64> &ids, const QList<int> &roles);
    // Follows the library's places and played marks of this list's kind of item.
    void followLibrary();
    void followDownloads();

    QString m_table;
    CatalogueAvailability *m_availability; // a child
    CatalogueRows m_rows;
    std::optional<QList<int>> m_shown; // indices into m_rows; none = every row
    QStringList m_speakers;
    QStringList m_years;
    ValueFilter::Choices m_choices;
    QString m_searchText;
    int m_hiddenByFilters = 0;
    EntryStates m_entryStates;
    quint64 m_loadsStarted = 0;
};

// The audio tab's state: the video_audio table, with the screen's names for its
// load and refresh. A row without a title is listed, and queued, as "error".
class AudioCatalogue : public CatalogueList
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AudioCatalogue(QObject *parent = nullptr);
    Q_INVOKABLE QCoro::QmlTask _fetchAudios() { return _fetch(); }
    Q_INVOKABLE QCoro::QmlTask _livestreamDown() { return _refresh(); }
};

// The video tab's state: the video table, with the screen's names for its load and refresh.
class VideoCatalogue : public CatalogueList
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit VideoCatalogue(QObject *parent = nullptr);
    Q_INVOKABLE QCoro::QmlTask _fetchVideo() { return _fetch(); }
    Q_INVOKABLE QCoro::QmlTask _videoDown() { return _refresh(); }
};
