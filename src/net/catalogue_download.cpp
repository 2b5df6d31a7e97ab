#include "net/catalogue_download.h"
#include "net/answer_files.h"
#include "storage/catalogue_schema.h"
#include "common/log.h"
#include "storage/sql_manager.h"
#include "net/http_client.h"
#include "common/device_read_stream.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUrlQuery>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

Catalogue makeCatalogue(const char *label, const char *endpoint, const char *table)
{
    const CatalogueTable *schema = CatalogueSchema::table(QString::fromLatin1(table));
    Q_ASSERT(schema);
    return Catalogue{QString::fromUtf8(label), QString::fromLatin1(endpoint), schema->name, schema->columns};
}

[[noreturn]] void fail(const Catalogue &catalogue, const QString &fault)
{
    throw CatalogueError(CatalogueError::Cause::ServerError,
                         QStringLiteral("%1: bad answer: %2").arg(catalogue.label, fault));
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// "not JSON (...)" in QJsonDocument's words for the same fault.
QString notJson(QJsonParseError::ParseError error, qsizetype offset)
{
    QJsonParseError described;
    described.error = error;
    described.offset = int(offset);
    return QStringLiteral("not JSON (%1 at byte %2)").arg(described.errorString()).arg(offset);
}

QJsonParseError::ParseError qtError(rapidjson::ParseErrorCode code)
{
    switch (code) {
    case rapidjson::kParseErrorDocumentRootNotSingular: return QJsonParseError::GarbageAtEnd;
    case rapidjson::kParseErrorObjectMissName:
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket: return QJsonParseError::UnterminatedObject;
    case rapidjson::kParseErrorObjectMissColon: return QJsonParseError::MissingNameSeparator;
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket: return QJsonParseError::UnterminatedArray;
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
    case rapidjson::kParseErrorStringEscapeInvalid: return QJsonParseError::IllegalEscapeSequence;
    case rapidjson::kParseErrorStringMissQuotationMark: return QJsonParseError::UnterminatedString;
    case rapidjson::kParseErrorStringInvalidEncoding: return QJsonParseError::IllegalUTF8String;
    case rapidjson::kParseErrorNumberTooBig:
    case rapidjson::kParseErrorNumberMissFraction:
    case rapidjson::kParseErrorNumberMissExponent: return QJsonParseError::IllegalNumber;
    default: return QJsonParseError::IllegalValue;
    }
}

// A JSON number as QJsonDocument takes it: an integer when it is a whole number that
// fits in 64 bits (1.0 and 1e2 too), a double otherwise; nothing when it does not
// fit in a double, or underflows to zero, which QJsonDocument refuses as an illegal number.
struct Number
{
    bool ok = false;
    bool integer = false;
    qint64 whole = 0;
    double real = 0;
};

Number readNumber(std::string_view text)
{
    Number n;
    const char *first = text.data();
    const char *last = first + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        const auto [end, error] = std::from_chars(first, last, n.whole);
        if (error == std::errc() && end == last) {
            n.ok = n.integer = true;
            return n;
        }
    }
    const auto [end, error] = std::from_chars(first, last, n.real);
    if (error != std::errc() || end != last)
        return n;
    n.ok = true;
    // Qt's convertDoubleTo: whole values in [-2^63, 2^63) become integers.
    constexpr double limit = 9223372036854775808.0;
    if (n.real >= -limit && n.real < limit && std::trunc(n.real) == n.real) {
        n.integer = true;
        n.whole = qint64(n.real);
    }
    return n;
}

// Only a literal with an exponent, or hundreds of digits, can be out of a double's range.
bool mayBeOutOfRange(std::string_view text)
{
    return text.size() > 300 || text.find_first_of("eE") != std::string_view::npos;
}

// A lone UTF-16 surrogate written as a \u escape is stored as '?', which is what
// QString::toUtf8 makes of it. RapidJSON refuses a lone high one outright (the one
// case it reads differently); a lone low one arrives as the three bytes ED B0..BF xx,
// which the answer's own UTF-8, checked valid, cannot hold.
std::string_view withoutLoneSurrogates(std::string_view text, std::string &scratch)
{
    if (!std::memchr(text.data(), '\xED', text.size()))
        return text;
    scratch.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\xED' && i + 2 < text.size() && (uchar(text[i + 1]) & 0xE0) == 0xA0) {
            scratch += '?';
            i += 2;
        } else {
            scratch += text[i];
        }
    }
    return scratch;
}

// How many bytes a UTF-8 sequence that starts with this byte has (1 for a byte that
// cannot start one: the check then finds it bad where it stands).
int sequenceLength(uchar lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0 && lead < 0xF0)
        return 3;
    if (lead >= 0xC0 && lead < 0xE0)
        return 2;
    return 1;
}

// Whether the device holds valid UTF-8 from where it stands to its end, read a piece at
// a time: the bytes of a character cut by a piece's end are checked with the next piece.
bool isValidUtf8(QIODevice &device, qsizetype pieceBytes)
{
    QByteArray buffer(pieceBytes + 3, Qt::Uninitialized);
    char *data = buffer.data();
    qsizetype carried = 0;
    for (;;) {
        const qint64 n = device.read(data + carried, pieceBytes);
        if (n <= 0)
            return carried == 0;
        const qsizetype size = carried + n;
        qsizetype whole = size;
        qsizetype start = size;
        while (start > 0 && size - start < 3 && (uchar(data[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0 && size - (start - 1) < sequenceLength(uchar(data[start - 1])))
            whole = start - 1;
        if (!QByteArrayView(data, whole).isValidUtf8())
            return false;
        carried = size - whole;
        std::memmove(data, data + whole, size_t(carried));
    }
}

// Reads an answer event by event (rapidjson's SAX interface), writing each item of
// "data" as a row once it has ended. Faults of the answer's shape are noted, not
// thrown, so the reading goes on to the end: a syntax fault anywhere takes their
// place, as it did when the whole document was read first.
class AnswerReader
{
public:
    using Ch = char;

    // checkTexts: each text and key is checked to be valid UTF-8 as it comes, and the
    // first that is not stops the reading (as IllegalUTF8String).
    AnswerReader(const Catalogue &catalogue, TableWriter &rows, bool checkTexts)
        : m_rows(rows)
        , m_checkTexts(checkTexts)
    {
        for (const QString &member : catalogue.members)
            m_members.append(member.toUtf8());
    }

    // What made the reader stop early, when it did.
    QJsonParseError::ParseError stopError() const { return m_stopError; }
    // The fault of a well-formed answer, in parse()'s words; empty when it is good.
    QString fault() const
    {
        if (!m_rootIsObject)
            return QStringLiteral("not a JSON object");
        if (m_dataKind != Kind::List)
            return QStringLiteral("\"data\" is %1, not a list").arg(kindName(m_dataKind));
        return m_elementFault;
    }
    // The elements of the (last) "data" list.
    int items() const { return m_elements; }

    bool Null() { return scalar(Kind::Null, [&](int column) { m_rows.setNull(column); }); }
    bool Bool(bool b) { return scalar(Kind::Bool, [&](int column) { m_rows.setBool(column, b); }); }
    bool RawNumber(const char *str, rapidjson::SizeType length, bool)
    {
        const std::string_view text(str, length);
        if (!isMember()) {
            if (mayBeOutOfRange(text) && !readNumber(text).ok)
                return stop(QJsonParseError::IllegalNumber);
            return scalar(Kind::Number, [](int) {});
        }
        const Number n = readNumber(text);
        if (!n.ok)
            return stop(QJsonParseError::IllegalNumber);
        return scalar(Kind::Number, [&](int column) {
            if (n.integer)
                m_rows.setInteger(column, n.whole);
            else
                m_rows.setReal(column, n.real);
        });
    }
    bool String(const char *str, rapidjson::SizeType length, bool)
    {
        if (!isGoodText(str, length))
            return stop(QJsonParseError::IllegalUTF8String);
        return scalar(Kind::Text, [&](int column) {
            // A text checked valid holds no surrogate.
            const std::string_view text(str, length);
            m_rows.setText(column, m_checkTexts ? text : withoutLoneSurrogates(text, m_scratch));
        });
    }
    bool Key(const char *str, rapidjson::SizeType length, bool)
    {
        if (!isGoodText(str, length))
            return stop(QJsonParseError::IllegalUTF8String);
        const std::string_view key(str, length);
        if (m_depth == 1 && m_rootIsObject) {
            m_nextIsData = key == "data";
        } else if (m_depth == 3 && m_inItem) {
            m_column = -1;
            for (int i = 0; i < m_members.size(); ++i) {
                if (key == std::string_view(m_members.at(i).constData(), size_t(m_members.at(i).size()))) {
                    m_column = i;
                    break;
                }
            }
        }
        return true;
    }
    bool StartObject() { return open(Kind::Object); }
    bool StartArray() { return open(Kind::List); }
    bool EndObject(rapidjson::SizeType)
    {
        --m_depth;
        if (m_depth == 2 && m_inItem) {
            m_inItem = false;
            if (m_elementFault.isEmpty())
                m_rows.endRow();
        }
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        if (m_depth == 1)
            m_inData = false;
        return true;
    }
    // With numbers read as text these are never called.
    bool Int(int) { return true; }
    bool Uint(unsigned) { return true; }
    bool Int64(int64_t) { return true; }
    bool Uint64(uint64_t) { return true; }
    bool Double(double) { return true; }

private:
    enum class Kind { Missing, Null, Bool, Number, Text, List, Object };

    static QString kindName(Kind kind)
    {
        switch (kind) {
        case Kind::Null: return QStringLiteral("null");
        case Kind::Bool: return QStringLiteral("a boolean");
        case Kind::Number: return QStringLiteral("a number");
        case Kind::Text: return QStringLiteral("a text");
        case Kind::List: return QStringLiteral("a list");
        case Kind::Object: return QStringLiteral("an object");
        case Kind::Missing: break;
        }
        return QStringLiteral("missing");
    }

    bool isGoodText(const char *str, rapidjson::SizeType length) const
    {
        return !m_checkTexts || QByteArrayView(str, qsizetype(length)).isValidUtf8();
    }

    // The value coming now is a member of an item that is still being written.
    bool isMember() const { return m_depth == 3 && m_inItem && m_column >= 0 && m_elementFault.isEmpty(); }

    bool stop(QJsonParseError::ParseError error)
    {
        m_stopError = error;
        return false;
    }

    // Notes what a value (of this kind) is where it stands; true to go on reading.
    bool place(Kind kind)
    {
        switch (m_depth) {
        case 0:
            // QJsonDocument takes only an object or an array as a document.
            if (kind != Kind::Object && kind != Kind::List)
                return stop(QJsonParseError::IllegalValue);
            m_rootIsObject = kind == Kind::Object;
            break;
        case 1:
            if (m_nextIsData) {
                // A repeated "data" replaces the earlier one, as in a QJsonObject.
                m_nextIsData = false;
                m_dataKind = kind;
                m_elementFault.clear();
                m_elements = 0;
                if (kind == Kind::List) {
                    m_inData = true;
                    if (m_wroteRows) {
                        m_rows.restart();
                        m_wroteRows = false;
                    }
                }
            }
            break;
        case 2:
            if (m_inData) {
                const int element = m_elements++;
                if (kind == Kind::Object) {
                    m_inItem = true;
                    m_column = -1;
                    m_wroteRows = true;
                } else if (m_elementFault.isEmpty()) {
                    m_elementFault = QStringLiteral("element %1 of \"data\" is %2, not an object").arg(element).arg(kindName(kind));
                }
            }
            break;
        default:
            break;
        }
        return true;
    }

    template<class Set>
    bool scalar(Kind kind, Set set)
    {
        if (!place(kind))
            return false;
        if (isMember())
            set(m_column);
        return true;
    }

    bool open(Kind kind)
    {
        if (!place(kind))
            return false;
        if (isMember())
            m_rows.setUnstorable(m_column, kind == Kind::List ? "QVariantList" : "QVariantMap");
        // QJsonDocument's limit.
        if (++m_depth > 1024)
            return stop(QJsonParseError::DeepNesting);
        return true;
    }

    TableWriter &m_rows;
    const bool m_checkTexts;
    QList<QByteArray> m_members; // the catalogue's members as UTF-8, matched against keys
    std::string m_scratch;

    int m_depth = 0;            // containers open around the next event
    bool m_rootIsObject = false;
    bool m_nextIsData = false;  // the root's member being read is "data"
    Kind m_dataKind = Kind::Missing;
    bool m_inData = false;      // inside the "data" list
    bool m_inItem = false;      // inside one of its objects
    bool m_wroteRows = false;   // rows of this "data" list were written
    int m_column = -1;          // the member the next value of the item goes to; -1: none of ours
    int m_elements = 0;
    QString m_elementFault;     // the first element that is not an object
    QJsonParseError::ParseError m_stopError = QJsonParseError::NoError;
};

} // namespace

const Catalogue &Catalogue::live()
{
    static const Catalogue c = makeCatalogue("live catalogue", "Message.Livestream.List", "livestream");
    return c;
}

const Catalogue &Catalogue::video()
{
    static const Catalogue c = makeCatalogue("video catalogue", "Message.Video.List", "video");
    return c;
}

const Catalogue &Catalogue::audio()
{
    static const Catalogue c = makeCatalogue("audio catalogue", "Message.Audio.List", "video_audio");
    return c;
}

namespace CatalogueDownload {

QUrl requestUrl(const QUrl &baseUrl, const Catalogue &catalogue)
{
    QUrl url = baseUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("s"), catalogue.endpoint);
    url.setQuery(query);
    return url;
}

namespace {

// What the strict reader refuses but a lenient reader of JSON takes: raw control
// characters and unknown escapes in a text, a number ending in ".", a lone surrogate.
// Servers send such answers, and they used to be stored.
bool mayBeLenientJson(rapidjson::ParseErrorCode code)
{
    switch (code) {
    case rapidjson::kParseErrorStringInvalidEncoding:
    case rapidjson::kParseErrorStringEscapeInvalid:
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
    case rapidjson::kParseErrorNumberMissFraction:
        return true;
    default:
        return false;
    }
}

int parseStrictly(const Catalogue &catalogue, QIODevice &body, TableWriter &rows, bool mayRetryLeniently,
                  qsizetype pieceBytes);

// The largest answer the lenient reader takes: it holds the whole document in memory.
constexpr qint64 maxLenientBytes = qint64(256) * 1024 * 1024;

// Reads the answer once whole with Qt's lenient reader and reads its clean form
// again as a stream; rare, and only then does the whole document sit in memory.
int parseLeniently(const Catalogue &catalogue, QIODevice &body, TableWriter &rows, qsizetype pieceBytes)
{
    if (!body.seek(0))
        fail(catalogue, QStringLiteral("cannot read the answer again: %1").arg(body.errorString()));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        fail(catalogue, notJson(error.error, error.offset));
    rows.restart();
    QByteArray clean = document.toJson(QJsonDocument::Compact);
    QBuffer cleanBody(&clean);
    cleanBody.open(QIODevice::ReadOnly);
    return parseStrictly(catalogue, cleanBody, rows, false, pieceBytes);
}

// Where the bytes after the document stop being whitespace, read from offset on;
// the body's size when they never do.
qint64 endOfWhitespace(QIODevice &body, qint64 offset, qsizetype pieceBytes)
{
    if (!body.seek(offset))
        return body.size();
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = body.read(piece.data(), pieceBytes);
        if (n <= 0)
            return offset;
        for (qint64 i = 0; i < n; ++i) {
            if (!isWhitespace(piece.at(i)))
                return offset + i;
        }
        offset += n;
    }
}

// A leading byte order mark is skipped, as QJsonDocument skips it: its size.
qsizetype byteOrderMark(QIODevice &body)
{
    return body.seek(0) && body.peek(3) == "\xEF\xBB\xBF" ? 3 : 0;
}

// Iterative: no recursion, so a deeply nested answer cannot exhaust the stack. Numbers
// come as text, to be read as QJsonDocument reads them. What follows the document is
// checked after it, as QJsonDocument checks it.
constexpr unsigned parseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;

// The one pass that reads a good answer: each text's UTF-8 is checked as it comes,
// decoded, which is valid exactly when the answer's own bytes are (an escape decodes
// to whole characters; outside its texts a good answer is ASCII). Yields nothing at
// the first fault of any kind, a lone surrogate escape included: the careful reading
// then names it.
std::optional<int> readGoodAnswer(const Catalogue &catalogue, QIODevice &body, TableWriter &rows, qsizetype pieceBytes)
{
    const qsizetype skipped = byteOrderMark(body);
    if (!body.seek(skipped))
        return std::nullopt;
    DeviceReadStream stream(body, pieceBytes);
    AnswerReader reader(catalogue, rows, true);
    rapidjson::Reader parser;
    if (parser.Parse<parseFlags>(stream, reader).IsError())
        return std::nullopt;
    if (endOfWhitespace(body, skipped + qint64(stream.Tell()), pieceBytes) < body.size() || !reader.fault().isEmpty())
        return std::nullopt;
    return reader.items();
}

// Reads an answer that has a fault, so that the fault is named where QJsonDocument
// names it (or the answer is taken as a lenient reader takes it).
int readCarefully(const Catalogue &catalogue, QIODevice &body, TableWriter &rows, bool mayRetryLeniently,
                  qsizetype pieceBytes)
{
    const qint64 size = body.size();
    const qsizetype skipped = byteOrderMark(body);
    // UTF-8 is checked in one fast pass over the whole answer; only a bad one is read
    // again checking each text, so its fault is found where QJsonDocument finds it.
    const bool utf8 = body.seek(skipped) && isValidUtf8(body, pieceBytes);
    if (!body.seek(skipped))
        fail(catalogue, QStringLiteral("cannot read the answer: %1").arg(body.errorString()));
    DeviceReadStream stream(body, pieceBytes);
    AnswerReader reader(catalogue, rows, false);
    rapidjson::Reader parser;
    const rapidjson::ParseResult result = utf8 ? parser.Parse<parseFlags>(stream, reader)
                                               : parser.Parse<parseFlags | rapidjson::kParseValidateEncodingFlag>(stream, reader);
    if (result.IsError()) {
        if (mayRetryLeniently && mayBeLenientJson(result.Code()) && size <= maxLenientBytes)
            return parseLeniently(catalogue, body, rows, pieceBytes);
        const QJsonParseError::ParseError error =
            result.Code() == rapidjson::kParseErrorTermination ? reader.stopError() : qtError(result.Code());
        fail(catalogue, notJson(error, skipped + qsizetype(result.Offset())));
    }
    const qint64 end = endOfWhitespace(body, skipped + qint64(stream.Tell()), pieceBytes);
    if (end < size)
        fail(catalogue, notJson(QJsonParseError::GarbageAtEnd, end));
    // Should the reader's own check let through what QJsonDocument refuses.
    if (!utf8)
        fail(catalogue, notJson(QJsonParseError::IllegalUTF8String, size));
    const QString fault = reader.fault();
    if (!fault.isEmpty())
        fail(catalogue, fault);
    return reader.items();
}

int parseStrictly(const Catalogue &catalogue, QIODevice &body, TableWriter &rows, bool mayRetryLeniently,
                  qsizetype pieceBytes)
{
    Q_ASSERT(pieceBytes >= 4);
    if (const std::optional<int> items = readGoodAnswer(catalogue, body, rows, pieceBytes))
        return *items;
    // Rare: a bad answer is read twice more, and what the first pass wrote goes.
    rows.restart();
    return readCarefully(catalogue, body, rows, mayRetryLeniently, pieceBytes);
}

} // namespace

int parse(const Catalogue &catalogue, QIODevice &body, TableWriter &rows, qsizetype pieceBytes)
{
    return parseStrictly(catalogue, body, rows, true, pieceBytes);
}

QCoro::Task<int> download(HttpClient &http, const SqlManager &sql, const Catalogue &catalogue, QUrl baseUrl)
{
    auto downloading = download(http, sql, catalogue, std::move(baseUrl), HttpValidators{});
    const Outcome outcome = co_await downloading;
    co_return outcome.stored;
}

QCoro::Task<Outcome> download(HttpClient &http, const SqlManager &sql, const Catalogue &catalogue, QUrl baseUrl,
                              HttpValidators known)
{
    const QUrl url = requestUrl(baseUrl, catalogue);
    AnswerFiles::removeLeftBehindOnce();
    QTemporaryFile answer(AnswerFiles::fileTemplate());
    if (!answer.open())
        throw CatalogueError(CatalogueError::Cause::Unreachable,
                             QStringLiteral("%1: cannot make a file for the answer: %2").arg(catalogue.label, answer.errorString()));
    answer.setAutoRemove(false);
    answer.close();
    const QString path = answer.fileName();
    // Removed when the download is over, however it ended (but for a crash: the next
    // run removes what that leaves), on a pool thread: freeing the blocks of a large
    // answer takes the file system milliseconds the interface thread cannot spare.
    const auto removal = qScopeGuard([path] { QThreadPool::globalInstance()->start([path] { QFile::remove(path); }); });
    HttpAnswer got;
    try {
        auto fetching = http.get(url, path, known);
        got = co_await fetching;
        if (got.notModified)
            qCDebug(lcSync).noquote() << catalogue.label << "unchanged";
        else
            qCDebug(lcSync).noquote() << catalogue.label << "received" << got.size << "bytes";
    } catch (const HttpError &e) {
        const auto cause = e.kind() == HttpError::Kind::Unreachable ? CatalogueError::Cause::Unreachable
                                                                     : CatalogueError::Cause::ServerError;
        throw CatalogueError(cause, QStringLiteral("%1: %2").arg(catalogue.label, e.message()));
    }
    // Unchanged: the database is not even asked, so its file and log stay as they were.
    if (got.notModified)
        co_return Outcome{false, 0, got.validators.isEmpty() ? known : got.validators};
    // The whole answer is on disk before the database thread sees it: the download
    // never holds that thread, whose lists' reads go on meanwhile, and no reader on it
    // can see the table half replaced. Then one job reads the file a piece at a time
    // inside the transaction that replaces the table: the rows are never all held at
    // once, and a fault found anywhere in the answer rolls back what was written.
    auto items = std::make_shared<int>(0);
    auto storing = sql.replaceAll(catalogue.table, catalogue.members, [catalogue, path, items](TableWriter &rows) {
        QFile body(path);
        if (!body.open(QIODevice::ReadOnly))
            fail(catalogue, QStringLiteral("cannot read the answer: %1").arg(body.errorString()));
        *items = parse(catalogue, body, rows);
    });
    const int stored = co_await storing;
    qCDebug(lcSync).noquote() << QStringLiteral("%1: stored %2 of %3 items").arg(catalogue.label).arg(stored).arg(*items);
    co_return Outcome{true, stored, got.validators};
}

} // namespace CatalogueDownload
