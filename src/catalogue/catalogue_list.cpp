/*
 * Shows one catalogue table as a list narrowed by year, speaker and search text. A load puts the
 * table's entries in m_rows; m_shown, when set, holds the indices of those to show, so narrowing
 * copies no entries. The table has to be set before fetch(), whose result reaches views through
 * setLoaded(); later picks and searches go through rowsFor() and show(). Progress, favourites and
 * downloads are looked up per entry, and their changes are reported by id when the library or the
 * download queue signals. A tap turns the shown rows into a play queue.
 */
#include "catalogue/catalogue_list.h"
#include "catalogue/downloads.h"
#include "net/download_queue.h"
#include "common/clipboard.h"
#include "catalogue/text_search.h"
#include "catalogue/list_reloading.h"
#include "catalogue/entry_texts.h"
#include "catalogue/track_keys.h"
#include "catalogue/uri_encoding.h"
#include "common/address_rule.h"
#include "common/log.h"
#include "common/qml_task.h"
#include "common/service_locator.h"
#include "storage/library.h"
#include "storage/sql_manager.h"
#include "net/catalogue_download.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>

namespace {

// useOf() and followLibrary() take a name other than audioTable for the video table. That holds
// because setTable() admits only tables that catalogueFor() knows.
const QString audioTable = QStringLiteral("video_audio");
const QString videoTable = QStringLiteral("video");

// Keeps a missing value apart from an empty text, which text() alone would not show.
QVariant valueOf(const ValueColumn &column, qsizetype row)
{
    return column.isNull(row) ? QVariant() : QVariant(column.text(row));
}

// Row i of a load as a track (keys id, title, album, artist, artUri, attribution,
// license, number, url; and "video" for a video). A recording's address is encoded
// as its queue has always had it; a video's is the one its page plays, so that its
// place in the library names the same address either way.
Row trackRowOf(const CatalogueRows &rows, int i, bool video)
{
    using C = CatalogueRows::Column;
    static const QString album = QStringLiteral("All");
    auto text = [&](C c) { return rows.column(c).text(i); };
    // The values stand in the order of the keys in trackKeys(), which are matched by position: a
    // value added or moved here needs the same change there.
    QVariantList values{
        QString::number(rows.ids.at(i)),
        text(C::Title),
        album,
        text(C::Speaker),
        text(C::Thumbnail),
        text(C::Attribution),
        text(C::License),
        valueOf(rows.column(C::Number), i), // unchanged: a missing number stays missing
        video ? text(C::Url) : encodeUri(text(C::Url)),
    };
    if (!video)
        return Row(trackKeys(), std::move(values));
    // The video keys have one more at the end, "video", and this is its value.
    values.append(true);
    return Row(videoTrackKeys(), std::move(values));
}

// A tap's queue: rows of one load (shared with the list, not copied), read as tracks
// one at a time when the player, the queue view or the session reads them.
class QueuedRows : public LazyList<Row>::Source
{
public:
    QueuedRows(CatalogueRows rows, QList<int> queued, bool video)
        : m_rows(std::move(rows))
        , m_queued(std::move(queued))
        , m_video(video)
    {
    }
    qsizetype size() const override { return m_queued.size(); }
    // Builds the track anew at each call, so a long queue costs little more than its indices until
    // it is read.
    Row at(qsizetype index) const override { return trackRowOf(m_rows, m_queued.at(index), m_video); }

private:
    // The queue holds on to the load it was made from. When the list loads again it replaces its
    // own m_rows, and the indices below still fit the rows here.
    CatalogueRows m_rows;
    QList<int> m_queued; // indices into m_rows
    bool m_video;
};

// Null for an unknown name, which setTable() refuses and refresh() answers with false.
const Catalogue *catalogueFor(const QString &table)
{
    if (table == Catalogue::audio().table)
        return &Catalogue::audio();
    if (table == Catalogue::video().table)
        return &Catalogue::video();
    return nullptr;
}

// The audio list shows, and queues, a row without a title as "error"; the video
// list leaves the title missing, which its tile shows as the empty text.
QString nullTitleFor(const QString &table)
{
    return table == audioTable ? QCoreApplication::translate("CatalogueList", "error") : QString();
}

// What a row's address is played as: the rule is checked on the text, because a
// tap may check every row of a long list.
AddressRule::Use useOf(const QString &table)
{
    return table == audioTable ? AddressRule::Use::Recording : AddressRule::Use::Video;
}

} // namespace

CatalogueList::CatalogueList(QObject *parent)
    : EditedListModel(parent)
    , m_availability(new CatalogueAvailability(this))
{
    // The table is passed as a function because m_table is still empty here; setTable() fills it
    // in later and may change it again.
    ListReloading::followDownloads(this, [this] { return m_table; });
}

// Changes what the list follows, not its rows: those come with the next fetch(). An unknown name
// leaves the former table in place.
void CatalogueList::setTable(const QString &table)
{
    if (table == m_table)
        return;
    if (!catalogueFor(table)) {
        qCWarning(lcApp).noquote() << "not a catalogue table:" << table;
        return;
    }
    // Set before the calls below, since followLibrary() reads the kind of item from it.
    m_table = table;
    m_availability->follow(table);
    followLibrary();
    followDownloads();
    emit tableChanged();
}

int CatalogueList::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // No m_shown means that the whole load is shown; an m_shown that is empty means that nothing
    // matched.
    return knownRowCount(int(m_shown ? m_shown->size() : m_rows.size()));
}

QVariant CatalogueList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // From here on i counts within the whole load. With entries 4 and 7 shown, row 1 has i = 7.
    const int i = fullIndex(ownRow(index.row()));
    // The roles that depend on the library, the player or the downloads are numbered from
    // CurrentRole up, the catalogue's own below it. A new role has to be put on the right side, or
    // it ends in the wrong switch.
    if (role >= CurrentRole) {
        const EntryState state = m_entryStates.of(m_rows.ids.at(i));
        switch (role) {
        case CurrentRole: return state.current;
        // Empty until the library knows the duration.
        case LengthRole: return state.library && state.library->durationMs ? EntryTexts::clock(*state.library->durationMs) : QString();
        case ProgressRole: return EntryTexts::fraction(state.library);
        case ProgressTextRole: return EntryTexts::progress(state.library, m_entryStates.kind());
        case FinishedRole: return state.library && state.library->showsFinished();
        case FavouriteRole: return state.favourite;
        case DownloadStateRole: return QVariant::fromValue(Downloads::stateOf(state.download));
        case DownloadProgressRole: return Downloads::progressOf(libraryItem(i));
        // Compared with the snapshot's address because that is the form download() hands to the
        // queue. A recording's address is encoded there, so the bare column could differ without
        // any change in the catalogue.
        case DownloadStaleRole: return state.download && state.download->url != snapshot(i).url;
        default: return {};
        }
    }
    using C = CatalogueRows::Column;
    // A missing value reads as the empty text wherever a row is shown.
    auto text = [&](C c) { return m_rows.column(c).text(i); };
    switch (role) {
    case IdRole: return QString::number(m_rows.ids.at(i)); // as text: QML's numbers would round ids past 2^53
    case NumberRole: return text(C::Number);
    case YearRole: return text(C::Year);
    case TitleRole: return text(C::Title);
    case SpeakerRole: return text(C::Speaker);
    case AttributionRole: return text(C::Attribution);
    case LicenseRole: return text(C::License);
    case UrlRole: return text(C::Url);
    case ThumbnailRole: return text(C::Thumbnail);
    // Number 12, speaker X and attribution Y read "12 X Y"; without a number the text starts at
    // the speaker, with no space before it.
    case SubtitleRole: {
        const QString number = text(C::Number);
        const QString rest = text(C::Speaker) + u' ' + text(C::Attribution);
        return number.isEmpty() ? rest : number + u' ' + rest;
    }
    case PlayableRole: return AddressRule::allows(text(C::Url), useOf(m_table));
    default: return {};
    }
}

QHash<int, QByteArray> CatalogueList::roleNames() const
{
    return {
        {CurrentRole, "current"}, {LengthRole, "length"}, {ProgressRole, "progress"},
        {ProgressTextRole, "progressText"}, {FinishedRole, "finished"}, {FavouriteRole, "favourite"},
        {DownloadStateRole, "downloadState"}, {DownloadProgressRole, "downloadProgress"}, {DownloadStaleRole, "downloadStale"},
        {IdRole, "id"}, {NumberRole, "number"}, {YearRole, "year"}, {TitleRole, "title"},
        {SpeakerRole, "speaker"}, {AttributionRole, "attribution"}, {LicenseRole, "license"},
        {UrlRole, "url"}, {ThumbnailRole, "thumbnail"}, {SubtitleRole, "subtitle"},
        {PlayableRole, "playable"},
    };
}

void CatalogueList::show(std::optional<QList<int>> shown, const ValueFilter::Choices &applied)
{
    // Taken before m_shown changes, for shownChanged() to compare with.
    const int before = rowCount();
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
    shownChanged(before, applied);
}

// Takes the choices that were really applied, which after a fetch() are none even when m_choices
// still holds some.
void CatalogueList::shownChanged(int countBefore, const ValueFilter::Choices &applied)
{
    if (rowCount() != countBefore)
        emit countChanged();
    // Counted only when the list is empty: the search runs once more, without the choices.
    int hidden = 0;
    if (rowCount() == 0 && (ValueFilter::restricts(applied.year) || ValueFilter::restricts(applied.speaker))) {
        const std::optional<QList<int>> unfiltered = TextSearch::narrow(m_rows, std::nullopt, m_searchText);
        // No list from narrow() means that the search leaves out nothing, so the whole load
        // counts. If the search alone finds 3 entries and the chosen year leaves none of them,
        // hidden is 3.
        hidden = int(unfiltered ? unfiltered->size() : m_rows.size());
    }
    if (hidden != m_hiddenByFilters) {
        m_hiddenByFilters = hidden;
        emit hiddenByFiltersChanged();
    }
}

// The two lists depend on each other: speakers are offered in view of the chosen year, years in
// view of the chosen speaker. That is why a pick in one has to run this again.
void CatalogueList::offerValues()
{
    using C = CatalogueRows::Column;
    using ValueFilter::Order;
    QStringList speakers =
        ValueFilter::offeredValues(m_rows.column(C::Speaker), Order::Ascending, m_rows.column(C::Year), m_choices.year);
    QStringList years =
        ValueFilter::offeredValues(m_rows.column(C::Year), Order::Descending, m_rows.column(C::Speaker), m_choices.speaker);
    // Unchanged lists raise no signal, so a selector bound to them is not rebuilt for nothing.
    if (speakers == m_speakers && years == m_years)
        return;
    m_speakers = std::move(speakers);
    m_years = std::move(years);
    emit valueListsChanged();
}

std::optional<QList<int>> CatalogueList::rowsFor(const ValueFilter::Choices &choices) const
{
    return rowsFor(m_rows, choices);
}

// Takes the rows as an argument so that setLoaded() can work out what to show from a load that is
// not in m_rows yet. The result's indices fit those rows and no others.
std::optional<QList<int>> CatalogueList::rowsFor(const CatalogueRows &rows, const ValueFilter::Choices &choices) const
{
    using C = CatalogueRows::Column;
    return TextSearch::narrow(rows, ValueFilter::shownRows(rows.column(C::Year), rows.column(C::Speaker), choices),
                              m_searchText);
}

void CatalogueList::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    // Compared before m_searchText is overwritten. The text is kept as typed, but the list is
    // reset only when the term searched for differs.
    const bool sameTerm = TextSearch::term(text) == TextSearch::term(m_searchText);
    m_searchText = text;
    emit searchTextChanged();
    // Applies the stored choices, so a new term also brings back choices that the last fetch() had
    // left out.
    if (!sameTerm)
        show(rowsFor(m_choices), m_choices);
}

void CatalogueList::setCurrentId(const QString &id)
{
    if (id == currentId())
        return;
    // setCurrent() returns the ids whose mark changed, so only their rows are told to repaint.
    const QList<qint64> changed = m_entryStates.setCurrent(id);
    emit currentIdChanged();
    entriesChanged(changed, {CurrentRole});
}

void CatalogueList::followLibrary()
{
    if (!getIt().isRegistered<Library>())
        return; // a list without the app's services (a tool, a test of the list alone)
    Library &library = getIt().get<Library>();
    const LibraryItem::Kind kind = m_table == audioTable ? LibraryItem::Kind::Audio : LibraryItem::Kind::Video;
    m_entryStates.setLibrary(&library, kind);
    static const QList<int> libraryRoles{LengthRole, ProgressRole, ProgressTextRole, FinishedRole};
    // setTable() may run more than once. Without this the handlers of the former table would stay,
    // with its kind captured, and signals would be handled twice. It drops all of the library's
    // connections to this list, so one added elsewhere has to be made again.
    disconnect(&library, nullptr, this, nullptr);
    connect(&library, &Library::stateChanged, this, [this, kind](const LibraryItem &item) {
        // Ids are told apart by kind: an audio and a video entry may share one.
        if (item.kind != kind)
            return;
        if (const std::optional<qint64> id = EntryStates::idIn(item.id))
            entriesChanged({*id}, libraryRoles);
    });
    connect(&library, &Library::favouriteChanged, this, [this, kind](const LibraryItem &item) {
        if (item.kind != kind)
            return;
        if (const std::optional<qint64> id = EntryStates::idIn(item.id))
            entriesChanged({*id}, {FavouriteRole});
    });
    // An opened library may answer differently for any entry, so the whole list is read again. The
    // check for rows matters because an empty list has no valid first or last index.
    connect(&library, &Library::opened, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), libraryRoles + QList<int>{FavouriteRole});
    });
}

void CatalogueList::followDownloads()
{
    DownloadQueue *queue = Downloads::queue();
    if (!queue)
        return;
    static const QList<int> downloadRoles{DownloadStateRole, DownloadProgressRole, DownloadStaleRole};
    disconnect(queue, nullptr, this, nullptr);
    connect(queue, &DownloadQueue::changed, this, [this](const LibraryItem &item) {
        // Asks for the kind when the signal comes, so it follows m_entryStates rather than a
        // captured value.
        if (item.kind != m_entryStates.kind())
            return;
        if (const std::optional<qint64> id = EntryStates::idIn(item.id))
            entriesChanged({*id}, downloadRoles);
    });
    connect(queue, &DownloadQueue::progressed, this, [this] {
        // The signal does not say which item moved, so the running downloads of this list's kind
        // are looked up in the library.
        QList<qint64> running;
        for (const Download &d : getIt().get<Library>().downloads()) {
            if (d.state == Download::State::Running && d.item.kind == m_entryStates.kind()) {
                if (const std::optional<qint64> id = EntryStates::idIn(d.item.id))
                    running.append(*id);
            }
        }
        entriesChanged(running, {DownloadProgressRole});
    });
}

// False for a row out of range or when there is no queue; otherwise the queue's own answer. With
// again set, the item is downloaded anew.
bool CatalogueList::download(int row, bool again)
{
    DownloadQueue *queue = Downloads::queue();
    if (row < 0 || row >= rowCount() || !queue)
        return false;
    const int i = fullIndex(row);
    const ItemSnapshot s = snapshot(i);
    return again ? queue->redownload(libraryItem(i), s, s.url) : queue->request(libraryItem(i), s, s.url);
}

// Entries that the choices or the search hide get no signal; they are read afresh when they are
// shown again.
void CatalogueList::entriesChanged(const QList<qint64> &ids, const QList<int> &roles)
{
    if (ids.isEmpty())
        return;
    // One pass over the shown rows: a change touches a few entries of a long list.
    const int shown = rowCount();
    for (int r = 0; r < shown; ++r) {
        if (ids.contains(m_rows.ids.at(fullIndex(r)))) {
            const QModelIndex at = index(r);
            emit dataChanged(at, at, roles);
        }
    }
}

void CatalogueList::setLoaded(CatalogueRows rows, bool keepChoices)
{
    const int before = rowCount();
    // A load lists every row, whatever the choices; the other reloads keep them
    // applied. The search field's text always applies: the list agrees with it.
    const ValueFilter::Choices applied = keepChoices ? m_choices : ValueFilter::Choices{};
    if (keepChoices && before > 0) {
        // What the user looks at stays where it is.
        std::optional<QList<int>> shown = rowsFor(rows, applied);
        // Worked out before the swap, while the old rows are still in m_rows, because
        // replaceRows() is given the ids from both sides.
        const QList<qint64> newIds = idsOf(rows, shown);
        replaceRows(idsOf(m_rows, m_shown), newIds, [&] {
            // Both change together inside the callback: the indices in m_shown mean nothing for
            // another load.
            m_rows = std::move(rows);
            m_shown = std::move(shown);
        });
    } else {
        beginResetModel();
        m_rows = std::move(rows);
        // rowsFor() reads m_rows, so the new rows have to be in place first.
        m_shown = rowsFor(applied);
        endResetModel();
    }
    // The value lists follow the stored choices, applied or not: they are what the
    // next pick combines with.
    offerValues();
    shownChanged(before, applied);
}

// The ids in the order shown: entries 5, 6, 7 with shown {2, 0} give 7, 5, and without a list all
// three.
QList<qint64> CatalogueList::idsOf(const CatalogueRows &rows, const std::optional<QList<int>> &shown)
{
    if (!shown)
        return rows.ids;
    QList<qint64> ids;
    ids.reserve(shown->size());
    for (const int i : *shown)
        ids.append(rows.ids.at(i));
    return ids;
}

// Lists the whole table again, apart from the search, and resets the view.
QCoro::Task<> CatalogueList::fetch()
{
    return load(false);
}

// Keeps the choices applied and, if rows were showing, the user's place among them.
QCoro::Task<> CatalogueList::reloadAfterDownload()
{
    return load(true);
}

QCoro::Task<> CatalogueList::load(bool keepChoices)
{
    // The list may be destroyed while the query runs; the pointer then reads null and nothing of
    // the list is touched after the wait.
    QPointer<CatalogueList> self(this);
    // Loads are not serialised; a load that finds a later one started leaves the
    // result to it, so the list ends up with the rows of the load started last.
    const quint64 load = ++m_loadsStarted;
    // Copied because m_table may change during the wait, and the warning should name the table
    // that was read.
    const QString table = m_table;
    auto reading = getIt().get<SqlManager>().queryCatalogue(table, nullTitleFor(table));
    CatalogueRows loaded;
    try {
        loaded = co_await reading;
    } catch (const std::exception &e) {
        // As if the lists had been emptied when the load started.
        if (self && load == self->m_loadsStarted) {
            qCWarning(lcDb).noquote() << "reading" << table << "failed:" << e.what();
            // Comes before the clearing below, because setLoaded() fills the value lists through
            // offerValues().
            self->setLoaded(CatalogueRows(), false);
            self->m_speakers.clear(); // not even "All": there is nothing to offer
            self->m_years.clear();
            emit self->valueListsChanged();
        }
        // The failure ends here: whoever awaits fetch() sees a normal end, and the list is empty.
        co_return;
    }
    // If load 1 ends after load 2 has started, 1 differs from m_loadsStarted at 2 and its rows are
    // dropped, whichever of the two ends first.
    if (!self || load != self->m_loadsStarted)
        co_return;
    setLoaded(std::move(loaded), keepChoices);
}

QCoro::Task<bool> CatalogueList::refresh()
{
    // Also false while no table has been set.
    const Catalogue *catalogue = catalogueFor(m_table);
    if (!catalogue)
        co_return false;
    auto refreshing = ListReloading::refresh(*catalogue, this);
    const bool ok = co_await refreshing;
    co_return ok;
}

QCoro::QmlTask CatalogueList::_fetch()
{
    return QmlTasks::toQml(fetch());
}

QCoro::QmlTask CatalogueList::_refresh()
{
    return QmlTasks::toQml(refresh());
}

void CatalogueList::_loadYear(const QString &year)
{
    const ValueFilter::Choices applied = ValueFilter::withYear(m_choices, year);
    // Shown even when the year is the one already stored: after a fetch() the list ignores the
    // choices, and picking the same year again applies it.
    show(rowsFor(applied), applied);
    // Only the year is stored, and the signal and the new value lists come only when it differs.
    if (m_choices.year != year) {
        m_choices.year = year;
        emit selectedYearChanged();
        offerValues();
    }
}

// The counterpart of _loadYear(): it shows first, then stores, and the years on offer follow the
// new speaker.
void CatalogueList::_loadSpeaker(const QString &speaker)
{
    const ValueFilter::Choices applied = ValueFilter::withSpeaker(m_choices, speaker);
    show(rowsFor(applied), applied);
    if (m_choices.speaker != speaker) {
        m_choices.speaker = speaker;
        emit selectedSpeakerChanged();
        offerValues();
    }
}

void CatalogueList::clearFilters()
{
    // Kept to know which signals are due. They are sent after m_choices is emptied, so a handler
    // reads the cleared value.
    const ValueFilter::Choices before = m_choices;
    m_choices = {};
    // The search text stays applied.
    show(rowsFor(m_choices), m_choices);
    if (before.year)
        emit selectedYearChanged();
    if (before.speaker)
        emit selectedSpeakerChanged();
    offerValues();
}

// The entry with the catalogue's own columns, unlike trackRow(). The row has to be within
// rowCount(), as it is not checked here.
Row CatalogueList::shownRow(int row) const
{
    return m_rows.row(fullIndex(row));
}

// Takes an index into the whole load, so callers pass a shown row through fullIndex() first.
Row CatalogueList::trackRow(int i) const
{
    return trackRowOf(m_rows, i, m_table == videoTable);
}

// Has a track for each shown row, playable or not, so its indices match the list's; those of
// queueFrom() may not.
QList<Row> CatalogueList::trackMapRows() const
{
    const int shown = rowCount();
    QList<Row> maps;
    maps.reserve(shown);
    for (int r = 0; r < shown; ++r)
        maps.append(trackRow(fullIndex(r)));
    return maps;
}

QVariantList CatalogueList::trackMaps() const
{
    const int shown = rowCount();
    QVariantList maps;
    maps.reserve(shown);
    for (int r = 0; r < shown; ++r)
        maps.append(trackRow(fullIndex(r)).toVariantMap());
    return maps;
}

bool CatalogueList::isPlayable(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    // The same test as PlayableRole, so a row drawn as playable is one that queueFrom() and
    // trackAt() accept.
    return AddressRule::allows(m_rows.column(CatalogueRows::Url).text(fullIndex(row)), useOf(m_table));
}

LibraryItem CatalogueList::libraryItem(int i) const
{
    return LibraryItem{m_entryStates.kind(), QString::number(m_rows.ids.at(i))};
}

ItemSnapshot CatalogueList::snapshot(int i) const
{
    using C = CatalogueRows::Column;
    // A missing value goes in as the null text.
    auto text = [&](C c) { return m_rows.column(c).isNull(i) ? QString() : m_rows.column(c).text(i); };
    // The address as the player is handed it: a recording's as its queue entry has it.
    const bool audio = m_entryStates.kind() == LibraryItem::Kind::Audio;
    // Filled in by position, so the order has to be that of ItemSnapshot's fields.
    return ItemSnapshot{text(C::Title), text(C::Number), text(C::Year), text(C::Speaker), text(C::Attribution),
                        text(C::License), audio ? encodeUri(text(C::Url)) : text(C::Url), text(C::Thumbnail)};
}

void CatalogueList::setFinished(int row, bool finished)
{
    if (row < 0 || row >= rowCount() || !getIt().isRegistered<Library>())
        return;
    const int i = fullIndex(row);
    Library &library = getIt().get<Library>();
    // Marking as finished passes a snapshot along, as the library may then list the item without
    // the catalogue. No row is changed here: followLibrary() listens for the library's signal.
    if (finished)
        library.markFinished(libraryItem(i), snapshot(i));
    else
        library.markUnfinished(libraryItem(i));
}

void CatalogueList::setFavourite(int row, bool favourite)
{
    if (row < 0 || row >= rowCount() || !getIt().isRegistered<Library>())
        return;
    const int i = fullIndex(row);
    getIt().get<Library>().setFavourite(libraryItem(i), snapshot(i), favourite);
}

void CatalogueList::copyLink(int row) const
{
    // Copies the address as the catalogue has it, without the encoding that a recording's track
    // gets.
    if (row >= 0 && row < rowCount() && getIt().isRegistered<Clipboard>())
        getIt().get<Clipboard>().setText(m_rows.column(CatalogueRows::Url).text(fullIndex(row)));
}

std::optional<PlayQueueSource::Queue> CatalogueList::queueFrom(int row) const
{
    // A playable row is sure to be among those queued below, which makes start a valid index.
    if (!isPlayable(row))
        return std::nullopt;
    const ValueColumn &urls = m_rows.column(CatalogueRows::Url);
    const int shown = rowCount();
    const AddressRule::Use use = useOf(m_table);
    QList<int> queued;
    queued.reserve(shown);
    int start = 0;
    for (int r = 0; r < shown; ++r) {
        const int i = fullIndex(r);
        // Rows that cannot be played are left out, so the start is the number queued so far, not
        // the row. If row 1 of 0 to 3 is unplayable and row 2 is tapped, the queue is 0, 2, 3 and
        // start is 1.
        if (r == row)
            start = int(queued.size());
        if (AddressRule::allows(urls.text(i), use))
            queued.append(i);
    }
    // Gives back the room reserved for rows that were left out, since the queue may outlive the
    // tap by hours.
    queued.squeeze();
    return Queue{LazyList<Row>(std::make_shared<const QueuedRows>(m_rows, std::move(queued), m_table == videoTable)), start};
}

std::optional<Row> CatalogueList::trackAt(int row) const
{
    if (!isPlayable(row))
        return std::nullopt;
    return trackRow(fullIndex(row));
}

// The table is set at once, but no rows are read: the list stays empty until fetch().
AudioCatalogue::AudioCatalogue(QObject *parent)
    : CatalogueList(parent)
{
    setTable(audioTable);
}

VideoCatalogue::VideoCatalogue(QObject *parent)
    : CatalogueList(parent)
{
    setTable(videoTable);
}
