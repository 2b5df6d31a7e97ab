#include "net/catalogue_download.h"
#include "common/catalogue_schema.h"
#include "common/log.h"
#include "common/sql_manager.h"
#include "net/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

namespace {

Catalogue makeCatalogue(const char *label, const char *endpoint, const char *table)
{
    const CatalogueTable *schema = CatalogueSchema::table(QString::fromLatin1(table));
    Q_ASSERT(schema);
    return Catalogue{QString::fromUtf8(label), QString::fromLatin1(endpoint), schema->name, schema->columns};
}

QString kindOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("missing");
}

[[noreturn]] void fail(const Catalogue &catalogue, const QString &fault)
{
    throw CatalogueError(CatalogueError::Cause::ServerError,
                         QStringLiteral("%1: bad answer: %2").arg(catalogue.label, fault).toStdString());
}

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

QList<Row> parse(const Catalogue &catalogue, const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        fail(catalogue, QStringLiteral("not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        fail(catalogue, QStringLiteral("not a JSON object"));
    const QJsonValue data = document.object().value(QLatin1String("data"));
    if (!data.isArray())
        fail(catalogue, QStringLiteral("\"data\" is %1, not a list").arg(kindOf(data)));

    const QJsonArray items = data.toArray();
    const Row::Keys keys = Row::makeKeys(catalogue.members);
    QList<Row> rows;
    rows.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonValue item = items.at(i);
        if (!item.isObject())
            fail(catalogue, QStringLiteral("element %1 of \"data\" is %2, not an object").arg(i).arg(kindOf(item)));
        const QJsonObject object = item.toObject();
        QVariantList values;
        values.reserve(catalogue.members.size());
        for (const QString &member : catalogue.members) {
            const auto it = object.constFind(member);
            values.append(it == object.constEnd() ? QVariant() : it->toVariant());
        }
        rows.append(Row(keys, std::move(values)));
    }
    return rows;
}

QCoro::Task<int> download(HttpClient &http, const SqlManager &sql, const Catalogue &catalogue, QUrl baseUrl)
{
    const QUrl url = requestUrl(baseUrl, catalogue);
    QByteArray body;
    try {
        auto fetching = http.get(url);
        body = co_await fetching;
        qCDebug(lcSync).noquote() << catalogue.label << "received" << body.size() << "bytes";
    } catch (const HttpError &e) {
        const auto cause = e.kind() == HttpError::Kind::Unreachable ? CatalogueError::Cause::Unreachable
                                                                     : CatalogueError::Cause::ServerError;
        throw CatalogueError(cause, QStringLiteral("%1: %2").arg(catalogue.label, QString::fromUtf8(e.what())).toStdString());
    }
    // A large answer takes a while to parse: do it off the interface thread.
    auto parsing = QtConcurrent::run([catalogue, body]() -> std::pair<QList<Row>, QString> {
        try {
            return {parse(catalogue, body), QString()};
        } catch (const CatalogueError &e) {
            return {{}, QString::fromUtf8(e.what())};
        }
    });
    auto [rows, fault] = co_await parsing;
    // Drop the future's copy, so the rows are freed by the database thread once stored,
    // not by the interface thread.
    parsing = {};
    qCDebug(lcSync).noquote() << catalogue.label << "parsed" << rows.size() << "items";
    if (!fault.isEmpty())
        throw CatalogueError(CatalogueError::Cause::ServerError, fault.toStdString());
    const int received = int(rows.size());
    auto storing = sql.replaceAll(catalogue.table, std::move(rows));
    const int stored = co_await storing;
    qCDebug(lcSync).noquote() << QStringLiteral("%1: stored %2 of %3 items").arg(catalogue.label).arg(stored).arg(received);
    co_return stored;
}

} // namespace CatalogueDownload
