#pragma once

#include "net/http_client.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

// What the catalogue sync remembers from one run to the next, in a small file of its
// own in the app's data folder: the catalogue copy's tables stay exactly the server's,
// and the library is the listener's and opens only after the first frame, while the
// start-up download needs this at once. For each request, the validators of its last
// good answer (for conditional requests); and the live streams listed by the last good
// live answer and those ever announced, so that a stream is announced once.
class SyncMemory
{
public:
    // The file (made when first written); the default is in the app's data folder.
    explicit SyncMemory(QString path = defaultPath());

    static QString defaultPath();

    // A request's last good answer: its validators, and the rows its table was left with.
    struct Answer
    {
        HttpValidators validators;
        qint64 rows = 0;
        bool operator==(const Answer &) const = default;
    };
    Answer lastAnswer(const QUrl &request) const { return m_validators.value(request.toString()); }
    void setLastAnswer(const QUrl &request, const Answer &answer);
    // Forgets a request's validators: its table may no longer hold that answer.
    void forgetValidators(const QUrl &request);

    // Takes the ids of the live streams a good answer lists: yields those neither listed
    // by the last good answer nor ever yielded before, and remembers both. Yields none
    // for the first answer ever taken (a new install has nothing to announce).
    QList<qint64> takeLiveList(const QList<qint64> &listed);

    // How many announced streams are remembered, the latest kept.
    static constexpr qsizetype maxAnnounced = 2000;

private:
    void read();
    void write() const;

    QString m_path;
    QHash<QString, Answer> m_validators;
    std::optional<QSet<qint64>> m_liveListed; // none until a first live answer
    QList<qint64> m_announced;                // oldest first
};
