#include "audio_helpers/session_file.h"
#include "common/device_read_stream.h"
#include "common/log.h"
#include "media/playback_speeds.h"
#include "storage/value_column.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace SessionFile {

namespace {

// The first form held the queue inside the session file; the second keeps it apart.
constexpr int kInlineQueueFormat = 1;
constexpr int kFormat = 2;

// ---- the stream to a QIODevice, for rapidjson --------------------------------

class DeviceWriteStream
{
public:
    using Ch = char;

    explicit DeviceWriteStream(QIODevice &device)
        : m_device(device)
    {
        m_buffer.reserve(kChunk);
    }
    void Put(Ch c)
    {
        m_buffer.append(c);
        if (m_buffer.size() >= kChunk)
            Flush();
    }
    void Flush()
    {
        if (!m_buffer.isEmpty() && m_device.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }
    bool failed() const { return m_failed; }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    QIODevice &m_device;
    QByteArray m_buffer;
    bool m_failed = false;
};

// ---- the queue's entries, kept as columns --------------------------------------

// The fields of an entry, as the files name them. "video" is written for a video
// alone: an entry without it is a recording, as every entry of older files is.
enum Field { Id, Title, Album, Artist, ArtUri, Url, Number, Attribution, License, Video, FieldCount };
constexpr std::array<std::string_view, FieldCount> kFieldNames{
    "id", "title", "album", "artist", "artUri", "url", "number", "attribution", "license", "video"};
// The extras among them, in the order of MediaItem::extraKeys().
constexpr std::array<Field, 4> kExtras{Url, Number, Attribution, License};

// A queue read back: every field a column, every entry made when it is read.
class KeptEntries : public MediaItemList::Source
{
public:
    KeptEntries()
    {
        using R = ValueColumn::Repeats;
        for (Field unique : {Id, Title, ArtUri, Url})
            m_columns[unique] = ValueColumn(R::Unique);
    }

    void append(const std::array<QString, FieldCount> &entry)
    {
        for (int f = 0; f < FieldCount; ++f)
            m_columns[f].append(entry[f]);
    }
    void finish()
    {
        for (ValueColumn &column : m_columns)
            column.finish();
    }

    qsizetype size() const override { return m_columns[Id].size(); }
    MediaItem at(qsizetype index) const override
    {
        MediaItem item;
        item.id = m_columns[Id].text(index);
        item.title = m_columns[Title].text(index);
        item.album = m_columns[Album].text(index);
        item.artist = m_columns[Artist].text(index);
        item.artUri = QUrl(m_columns[ArtUri].text(index));
        const QStringList &keys = MediaItem::extraKeys();
        for (size_t e = 0; e < kExtras.size(); ++e) {
            const ValueColumn &column = m_columns[kExtras[e]];
            item.extras.insert(keys.at(qsizetype(e)), column.isNull(index) ? QVariant() : QVariant(column.text(index)));
        }
        item.video = m_columns[Video].text(index) == u"true";
        return item;
    }

private:
    std::array<ValueColumn, FieldCount> m_columns;
};

// Reads a session file or a queue file event by event: the top level's values, and
// the entries of its "queue" list straight into columns.
class SessionReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SessionReader>
{
public:
    std::shared_ptr<KeptEntries> queue; // when the file has one
    QVariantMap values;                 // the top level's other values

    bool Null() { return value(QVariant()); }
    bool Bool(bool b) { return value(b); }
    // Numbers come as text, read exactly: an integer that fits in 64 bits, else a
    // double. RapidJSON's own conversion may be a last bit off on its fast path (a
    // session would not read back as it was saved), and its exact one is undefined on
    // some zeros (0e+300). One too large for a double makes the file unreadable, as it
    // did; one too small reads as zero.
    bool RawNumber(const char *str, rapidjson::SizeType length, bool)
    {
        const char *last = str + length;
        if (std::string_view(str, length).find_first_of(".eE") == std::string_view::npos) {
            qint64 whole = 0;
            const auto [end, error] = std::from_chars(str, last, whole);
            if (error == std::errc() && end == last)
                return value(whole);
        }
        double real = 0;
        const auto [end, error] = std::from_chars(str, last, real);
        const std::string_view text(str, length);
        if (error == std::errc::result_out_of_range
            && (text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos))
            return value(0.0);
        if (error != std::errc() || end != last)
            return false;
        return value(real);
    }
    // With numbers read as text these are never called.
    bool Int(int) { return true; }
    bool Uint(unsigned) { return true; }
    bool Int64(int64_t) { return true; }
    bool Uint64(uint64_t) { return true; }
    bool Double(double) { return true; }
    bool String(const char *str, rapidjson::SizeType length, bool)
    {
        return value(QString::fromUtf8(str, qsizetype(length)));
    }
    bool Key(const char *str, rapidjson::SizeType length, bool)
    {
        const std::string_view key(str, length);
        if (m_skipping == 0 && m_depth == 1) {
            m_key = QString::fromUtf8(str, qsizetype(length));
        } else if (m_skipping == 0 && m_depth == 3) {
            m_field = -1;
            for (int f = 0; f < FieldCount; ++f) {
                if (key == kFieldNames[f])
                    m_field = f;
            }
        }
        return true;
    }
    bool StartObject()
    {
        if (m_skipping > 0 || (m_depth != 0 && m_depth != 2)) {
            ++m_skipping; // a value this file does not use
            return true;
        }
        if (m_depth == 2)
            m_entry = {};
        ++m_depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        // An entry without an address is kept: it is skipped when its turn comes, as
        // it was in the run that wrote it.
        if (leave() && m_depth == 2)
            queue->append(m_entry);
        return true;
    }
    bool StartArray()
    {
        if (m_skipping == 0 && m_depth == 1 && m_key == u"queue") {
            queue = std::make_shared<KeptEntries>();
            ++m_depth;
        } else {
            ++m_skipping;
        }
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        leave();
        return true;
    }

private:
    // Ends an object or a list; false when it was within a value that is not read.
    bool leave()
    {
        if (m_skipping > 0) {
            --m_skipping;
            return false;
        }
        --m_depth;
        return true;
    }

    bool value(const QVariant &v)
    {
        if (m_skipping > 0)
            return true;
        if (m_depth == 0)
            return false; // the file is not an object
        if (m_depth == 1) {
            values.insert(m_key, v);
        } else if (m_depth == 2) {
            return false; // a queue's entry that is not an object
        } else if (m_field >= 0) {
            // A missing or null value stays missing; any other is kept as its text.
            m_entry[m_field] = v.isNull() ? QString() : v.toString();
        }
        return true;
    }

    int m_depth = 0;    // 1: the top level; 2: the queue's list; 3: an entry
    int m_skipping = 0; // nesting within a value that is not read
    QString m_key;
    int m_field = -1;
    std::array<QString, FieldCount> m_entry;
};

std::optional<SessionReader> readFile(const QString &path, bool *exists)
{
    QFile file(path);
    *exists = file.exists();
    if (!*exists || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    DeviceReadStream stream(file);
    SessionReader reader;
    rapidjson::Reader parser;
    constexpr unsigned flags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;
    if (parser.Parse<flags>(stream, reader).IsError())
        return std::nullopt;
    if (reader.queue)
        reader.queue->finish();
    return reader;
}

MediaItemList listOf(const std::shared_ptr<KeptEntries> &entries)
{
    return entries && entries->size() > 0 ? MediaItemList(std::shared_ptr<const MediaItemList::Source>(entries))
                                          : MediaItemList();
}

using JsonWriter = rapidjson::Writer<DeviceWriteStream>;

// Writes the JSON that `write` makes to the file, whole or not at all. `write` may
// stop early once the stream has failed.
bool writeJson(const QString &path, const std::function<void(JsonWriter &, const DeviceWriteStream &)> &write)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        DeviceWriteStream stream(file);
        JsonWriter writer(stream);
        write(writer, stream);
        stream.Flush();
        written = !stream.failed() && file.commit();
    }
    if (!written)
        qCWarning(lcAudio).noquote() << "the listening session cannot be saved to" << path << ":" << file.errorString();
    return written;
}

// A number of the file's, whole or not; none for anything else.
std::optional<double> numberOf(const QVariant &v)
{
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Double)
        return std::nullopt;
    return v.toDouble();
}

// A place within an entry, from the file's number: none before the start, and no
// more than a few thousand years (a larger number does not fit the place at all).
qint64 placeOf(double ms)
{
    constexpr double kLongest = 1e17;
    return qint64(std::clamp(ms, 0.0, kLongest));
}

// The place kept for this entry, if any.
std::optional<qint64> keptPlace(const QString &path, const QString &entry)
{
    bool exists = false;
    const std::optional<SessionReader> place = readFile(path, &exists);
    if (!place || place->values.value(QStringLiteral("entry")).toString() != entry)
        return std::nullopt;
    const std::optional<double> position = numberOf(place->values.value(QStringLiteral("positionMs")));
    return position ? std::optional<qint64>(placeOf(*position)) : std::nullopt;
}

void writeText(JsonWriter &writer, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

void writeEntry(JsonWriter &writer, const MediaItem &item)
{
    const std::array<QString, 5> own{item.id, item.title, item.album, item.artist, item.artUri.toString()};
    writer.StartObject();
    for (int f = Id; f <= ArtUri; ++f) {
        writer.Key(kFieldNames[f].data(), rapidjson::SizeType(kFieldNames[f].size()));
        writeText(writer, own[f]);
    }
    const QStringList &keys = MediaItem::extraKeys();
    for (size_t e = 0; e < kExtras.size(); ++e) {
        const std::string_view name = kFieldNames[kExtras[e]];
        writer.Key(name.data(), rapidjson::SizeType(name.size()));
        const QVariant value = item.extras.value(keys.at(qsizetype(e)));
        if (value.isNull())
            writer.Null();
        else
            writeText(writer, value.toString());
    }
    if (item.video) {
        writer.Key(kFieldNames[Video].data(), rapidjson::SizeType(kFieldNames[Video].size()));
        writer.Bool(true);
    }
    writer.EndObject();
}

int intValue(const QVariantMap &values, const char *key, int fallback)
{
    const QVariant v = values.value(QLatin1String(key));
    return v.typeId() == QMetaType::LongLong ? int(std::clamp<qint64>(v.toLongLong(), INT_MIN, INT_MAX)) : fallback;
}

double numberValue(const QVariantMap &values, const char *key, double fallback)
{
    return numberOf(values.value(QLatin1String(key))).value_or(fallback);
}

bool boolValue(const QVariantMap &values, const char *key)
{
    const QVariant v = values.value(QLatin1String(key));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

} // namespace

QString entryOf(const MediaItem &item)
{
    return item.video ? QStringLiteral("video:") + item.id : item.id;
}

QString queuePath(const QString &sessionPath)
{
    return sessionPath + QStringLiteral(".queue");
}

QString placePath(const QString &sessionPath)
{
    return sessionPath + QStringLiteral(".place");
}

bool writeSession(const QString &sessionPath, const Session &session)
{
    return writeJson(sessionPath, [&session](JsonWriter &writer, const DeviceWriteStream &) {
        writer.StartObject();
        writer.Key("format");
        writer.Int(kFormat);
        writer.Key("current");
        writer.Int(session.current);
        // The entry itself, so the session still finds it in a queue written after it.
        writer.Key("entry");
        writeText(writer, session.current >= 0 ? entryOf(session.queue.at(session.current)) : QString());
        writer.Key("positionMs");
        writer.Int64(session.positionMs);
        writer.Key("shuffle");
        writer.Bool(session.shuffle);
        writer.Key("repeat");
        writeText(writer, session.repeat);
        writer.Key("volume");
        writer.Double(session.volume);
        writer.Key("muted");
        writer.Bool(session.muted);
        writer.Key("speed");
        writer.Double(session.speed);
        writer.Key("levelling");
        writer.Bool(session.levelling);
        writer.EndObject();
    });
}

bool writeQueue(const QString &sessionPath, const MediaItemList &queue)
{
    return writeJson(queuePath(sessionPath), [&queue](JsonWriter &writer, const DeviceWriteStream &stream) {
        writer.StartObject();
        writer.Key("format");
        writer.Int(kFormat);
        writer.Key("queue");
        writer.StartArray();
        for (qsizetype i = 0; i < queue.size() && !stream.failed(); ++i)
            writeEntry(writer, queue.at(i));
        writer.EndArray();
        writer.EndObject();
    });
}

bool writePlace(const QString &sessionPath, const QString &entry, qint64 positionMs)
{
    return writeJson(placePath(sessionPath), [&](JsonWriter &writer, const DeviceWriteStream &) {
        writer.StartObject();
        writer.Key("entry");
        writeText(writer, entry);
        writer.Key("positionMs");
        writer.Int64(positionMs);
        writer.EndObject();
    });
}

bool write(const QString &sessionPath, const Session &session, bool withQueue)
{
    // The queue first: a session whose queue did not reach its file would name an
    // entry of another queue.
    const QString entry = session.current >= 0 ? entryOf(session.queue.at(session.current)) : QString();
    return (!withQueue || writeQueue(sessionPath, session.queue)) && writeSession(sessionPath, session)
        && writePlace(sessionPath, entry, session.positionMs);
}

Read read(const QString &sessionPath)
{
    Read result;
    bool exists = false;
    const std::optional<SessionReader> file = readFile(sessionPath, &exists);
    if (!exists)
        return result;
    result.status = Read::Unreadable;
    if (!file)
        return result;
    const QVariantMap &values = file->values;
    const int format = intValue(values, "format", 0);
    if (format != kInlineQueueFormat && format != kFormat)
        return result;

    Session &session = result.session;
    session.current = intValue(values, "current", -1);
    if (format == kInlineQueueFormat) {
        session.queue = listOf(file->queue);
        if (session.current >= session.queue.size())
            return result; // names an entry it does not hold
    } else {
        bool queueExists = false;
        const std::optional<SessionReader> queueFile = readFile(queuePath(sessionPath), &queueExists);
        result.queueUnreadable = queueExists && (!queueFile || !queueFile->queue);
        result.queueFromItsFile = queueFile && queueFile->queue;
        if (result.queueFromItsFile)
            session.queue = listOf(queueFile->queue);
        const QString entry = values.value(QStringLiteral("entry")).toString();
        if (session.current >= 0
            && (session.current >= session.queue.size() || entryOf(session.queue.at(session.current)) != entry)) {
            session.current = -1;
            for (qsizetype i = 0; i < session.queue.size() && !entry.isEmpty(); ++i) {
                if (entryOf(session.queue.at(i)) == entry) {
                    session.current = int(i);
                    break;
                }
            }
        }
    }
    result.status = Read::Found;
    if (session.current < -1)
        session.current = -1;
    session.positionMs = placeOf(numberValue(values, "positionMs", 0));
    if (session.current < 0)
        session.positionMs = 0;
    else if (const std::optional<qint64> kept = keptPlace(placePath(sessionPath), entryOf(session.queue.at(session.current))))
        session.positionMs = *kept;
    session.shuffle = boolValue(values, "shuffle");
    session.repeat = values.value(QStringLiteral("repeat"), QStringLiteral("none")).toString();
    session.volume = std::clamp(numberValue(values, "volume", 1.0), 0.0, 1.0);
    session.muted = boolValue(values, "muted");
    session.levelling = boolValue(values, "levelling");
    session.speed = std::clamp(numberValue(values, "speed", 1.0), Playback::speeds.front(), Playback::speeds.back());
    return result;
}

} // namespace SessionFile
