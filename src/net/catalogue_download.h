#pragma once

#include "common/app_error.h"
#include "net/http_client.h"
#include "storage/table_writer.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

class QIODevice;
class SqlManager;

// One of the server's three catalogues: its request, its table, and the item
// members copied into a row (the table's columns, in order).
struct Catalogue
{
    QString label;    // for messages: "live catalogue"
    QString endpoint; // the value of the request's s parameter
    QString table;
    QStringList members;

    static const Catalogue &live();
    static const Catalogue &video();
    static const Catalogue &audio();
};

// A download that failed: the server could not be reached, it answered with a
// failure, or its answer is not a JSON object whose "data" is a list of objects.
class CatalogueError : public AppErrorOf<CatalogueError>
{
public:
    enum class Cause { Unreachable, ServerError };

    CatalogueError(Cause cause, const QString &message)
        : AppErrorOf(message)
        , m_cause(cause)
    {
    }
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

namespace CatalogueDownload {

// The request for a catalogue: the server's root with the single parameter s.
QUrl requestUrl(const QUrl &baseUrl, const Catalogue &catalogue);

// How much of an answer is read at a time.
inline constexpr qsizetype answerPieceBytes = 64 * 1024;

// Reads an answer from the start of body (a file, or a buffer) as it goes, pieceBytes
// (at least 4) at a time, writing one row per item into rows: the catalogue's members
// in order, each value as QJsonValue::toVariant() gives it (a missing member is NULL).
// The whole answer is read and checked to its end; on a fault it throws
// CatalogueError naming the catalogue and the fault, and what was written is to be
// thrown away. Yields the number of items. The pieces' size changes nothing but memory.
int parse(const Catalogue &catalogue, QIODevice &body, TableWriter &rows, qsizetype pieceBytes = answerPieceBytes);

// Fetches the catalogue into a temporary file, then reads it from there into its table
// in one transaction, which a bad answer rolls back: the table changes only when the
// whole answer is good.
// Yields the rows stored.
QCoro::Task<int> download(HttpClient &http, const SqlManager &sql, const Catalogue &catalogue, QUrl baseUrl);

// How a conditional download ended: the table replaced with the rows stored, or left
// exactly as it was (the server said the answer had not changed: nothing is written).
// The answer's validators, for the next request.
struct Outcome
{
    bool replaced = false;
    int stored = 0;
    HttpValidators validators;
};

// The same, asking the server for the answer only if it changed since the one these
// validators came with (none: the answer in any case).
QCoro::Task<Outcome> download(HttpClient &http, const SqlManager &sql, const Catalogue &catalogue, QUrl baseUrl,
                              HttpValidators known);

} // namespace CatalogueDownload
