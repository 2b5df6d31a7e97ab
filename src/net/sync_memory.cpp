/*
 * Keeps conditional-request validators and live-stream ids in memory and mirrors them to one JSON
 * file. The constructor loads the file once; after that, lookups use memory, and a call that
 * changes something rewrites the whole file before returning. A missing or unparsable file leaves
 * the state empty, which costs full downloads and one live answer without announcements.
 */
#include "net/sync_memory.h"
#include "common/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Ids as texts: they go past what a JSON number keeps exactly.
QJsonArray idTexts(const auto &ids)
{
    QJsonArray texts;
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return texts;
}

// Texts that are not whole 64-bit numbers are dropped. A bare JSON number is dropped too, because
// toString() gives an empty string for it.
QList<qint64> idsOf(const QJsonArray &texts)
{
    QList<qint64> ids;
    for (const QJsonValue &text : texts) {
        bool ok = false;
        const qint64 id = text.toString().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

} // namespace

SyncMemory::SyncMemory(QString path)
    : m_path(std::move(path))
{
    read();
}

QString SyncMemory::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/catalogue-sync.json");
}

void SyncMemory::setLastAnswer(const QUrl &request, const Answer &answer)
{
    const QString key = request.toString();
    // Without validators no later request can be conditional, so an older entry must not survive
    // this answer.
    if (answer.validators.isEmpty()) {
        forgetValidators(request);
        return;
    }
    // An unchanged answer skips the rewrite of the file.
    if (m_validators.contains(key) && m_validators.value(key) == answer)
        return;
    m_validators.insert(key, answer);
    write();
}

void SyncMemory::forgetValidators(const QUrl &request)
{
    if (m_validators.remove(request.toString()) > 0)
        write();
}

// With 1 and 2 listed last time and 3 announced earlier, the list 2, 3, 4, 4 yields only 4: 2 was
// listed, 3 was announced, and the second 4 is already in started.
QList<qint64> SyncMemory::takeLiveList(const QList<qint64> &listed)
{
    const QSet<qint64> now(listed.cbegin(), listed.cend());
    QList<qint64> started;
    if (m_liveListed) {
        const QSet<qint64> announced(m_announced.cbegin(), m_announced.cend());
        for (const qint64 id : listed) {
            if (!m_liveListed->contains(id) && !announced.contains(id) && !started.contains(id))
                started.append(id);
        }
    }
    // Compared as sets, so a new order alone causes no write. An unset m_liveListed equals no set,
    // so even an empty first answer is stored.
    if (m_liveListed == now && started.isEmpty())
        return started;
    m_liveListed = now;
    m_announced += started;
    // The oldest ids go first: 2003 remembered ids lose the three at the front.
    if (m_announced.size() > maxAnnounced)
        m_announced.remove(0, m_announced.size() - maxAnnounced);
    write();
    return started;
}

void SyncMemory::read()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return; // none yet
    QJsonParseError error{};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError) {
        // Only a cost: the next answers come whole, and nothing is announced until one has.
        qCWarning(lcSync).noquote() << "ignoring" << m_path << ":" << error.errorString();
        return;
    }
    const QJsonObject requests = root.value(u"validators").toObject();
    for (auto it = requests.begin(); it != requests.end(); ++it) {
        const QJsonObject v = it.value().toObject();
        m_validators.insert(it.key(), Answer{HttpValidators{v.value(u"etag").toString().toUtf8(),
                                                            v.value(u"lastModified").toString().toUtf8()},
                                             v.value(u"rows").toInteger()});
    }
    // A missing key means no live answer was ever taken, unlike an empty array, after which every
    // new stream is announced.
    if (root.contains(u"liveListed")) {
        const QList<qint64> listed = idsOf(root.value(u"liveListed").toArray());
        m_liveListed = QSet<qint64>(listed.cbegin(), listed.cend());
    }
    m_announced = idsOf(root.value(u"liveAnnounced").toArray());
}

void SyncMemory::write() const
{
    QJsonObject requests;
    for (auto it = m_validators.cbegin(); it != m_validators.cend(); ++it)
        requests.insert(it.key(), QJsonObject{{QStringLiteral("etag"), QString::fromUtf8(it->validators.etag)},
                                              {QStringLiteral("lastModified"), QString::fromUtf8(it->validators.lastModified)},
                                              {QStringLiteral("rows"), it->rows}});
    QJsonObject root{{QStringLiteral("validators"), requests}, {QStringLiteral("liveAnnounced"), idTexts(m_announced)}};
    if (m_liveListed)
        root.insert(QStringLiteral("liveListed"), idTexts(*m_liveListed));
    QDir().mkpath(QFileInfo(m_path).path());
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous
    // contents on disk while memory keeps the new state.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        qCWarning(lcSync).noquote() << "cannot write" << m_path << ":" << file.errorString();
}
