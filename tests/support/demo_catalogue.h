#pragma once

#include <QJsonArray>
#include <QString>

// The demo catalogue (nginx with generated media and a live HLS stream) in a folder
// of its own under the build directory, for suites that need real media over HTTP.
// Each suite names its folder (where the media, made on a first run, are kept) and
// is served on a port free when it starts, so suites and runs go side by side.
class DemoCatalogue
{
public:
    explicit DemoCatalogue(const QString &name);
    ~DemoCatalogue();

    // Generates the media on a first run, which takes a while on a busy machine.
    bool start();
    void stop();

    QString dir() const { return m_dir; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:") + m_port; }
    // The "data" list of one catalogue answer: "livestream", "video" or "audio".
    QJsonArray items(const QString &catalogue) const;

private:
    int runServe(const QString &command) const;

    QString m_port;
    QString m_sourceDir;
    QString m_dir;
    bool m_started = false;
};
