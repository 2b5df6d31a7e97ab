// Catalogue sync benchmark.
//   bench_sync --generate N OUT.json OUT.sql [video|live]
//       a realistic catalogue (video by default) and the same rows as SQL
//   bench_sync --sync URL [video|live]
//       one download into a fresh database; prints the figures, the process's peak
//       resident memory before and after it among them
#include "stall_meter.h"
#include "app/setup_service_locator.h"
#include "common/service_locator.h"
#include "net/catalogue_download.h"
#include "net/http_client.h"
#include "platform/platform_services.h"
#include "storage/catalogue_schema.h"
#include "storage/sql_manager.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

// Both lists hold six entries and are indexed with the same i, so a video row's speaker, topic and
// year (i % 6) turn over together: row 1 takes the second speaker, the second topic and 2020, and
// row 7 takes them again.
const QStringList speakers{QStringLiteral("王明道"), QStringLiteral("李约翰"), QStringLiteral("张恩典"),
                           QStringLiteral("陈以琳"), QStringLiteral("赵信望"), QStringLiteral("周恩泽")};
const QStringList topics{QStringLiteral("清晨的盼望"), QStringLiteral("信心与顺服"), QStringLiteral("家庭与信仰"),
                         QStringLiteral("青年营会回顾"), QStringLiteral("主日信息"), QStringLiteral("恩典的记号")};

// The process's peak resident memory so far (VmHWM), in KiB.
long peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The name takes six characters, so mid(6) leaves the padded number and its unit, and the
    // first word after trimming is the number.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    // Reached when no line carries the name. Like a file that can't be opened it gives -1, which
    // main prints as it is.
    return -1;
}

// Makes an SQL string literal: quotes inside the text are doubled, so it's becomes 'it''s'. The
// replacing is done on a copy, as replace() edits in place.
QString sqlText(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The live catalogue: short items (a title and an HLS address), so a million fit the download cap.
int generateLive(int count, const QString &jsonPath, const QString &sqlPath)
{
    QJsonArray data;
    QFile sqlFile(sqlPath);
    if (!sqlFile.open(QIODevice::WriteOnly))
        return 1;
    QTextStream sql(&sqlFile);
    // The rows go between one BEGIN and COMMIT, so loading the script commits once and not after
    // each INSERT.
    sql << CatalogueSchema::table(u"livestream")->createStatement << ";\nBEGIN;\n";
    for (int i = 1; i <= count; ++i) {
        const QString title = QStringLiteral("%1直播%2").arg(speakers.at(i % speakers.size())).arg(i);
        const QString url = QStringLiteral("https://live.example.org/%1.m3u8").arg(i);
        data.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("title"), title}, {QStringLiteral("url"), url}});
        sql << "INSERT OR REPLACE INTO livestream (id,title,url) VALUES (" << i << ',' << sqlText(title) << ','
            << sqlText(url) << ");\n";
    }
    sql << "COMMIT;\n";
    // The JSON file is opened only after the loop, so a failure here returns 1 with the SQL
    // already written out.
    QFile json(jsonPath);
    if (!json.open(QIODevice::WriteOnly))
        return 1;
    json.write(QJsonDocument(QJsonObject{{QStringLiteral("ret"), 200}, {QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact));
    return 0;
}

// The video catalogue, every column filled. Each pass of the loop puts the same values in the JSON
// object and the INSERT, so a column added to one has to be added to the other, in the order of
// the column list.
int generate(int count, const QString &jsonPath, const QString &sqlPath)
{
    QJsonArray data;
    QFile sqlFile(sqlPath);
    if (!sqlFile.open(QIODevice::WriteOnly))
        return 1;
    QTextStream sql(&sqlFile);
    sql << CatalogueSchema::table(u"video")->createStatement << ";\nBEGIN;\n";
    for (int i = 1; i <= count; ++i) {
        const QString speaker = speakers.at(i % speakers.size());
        const QString title = QStringLiteral("%1 第%2讲：%3").arg(topics.at(i % topics.size())).arg(i).arg(speaker);
        // Runs from 1 to 50 and starts over: row 49 gets 50, row 50 gets 1. The title carries i
        // itself, so titles stay distinct.
        const QString number = QStringLiteral("第%1讲").arg(i % 50 + 1);
        const QString year = QString::number(2019 + i % 6);
        // The two-argument arg() fills %1 and %2 in one step, then the next fills %3. The address
        // keeps its space and Chinese characters unescaped.
        const QString url = QStringLiteral("https://media.example.org/video/%1/%2/主日 信息 %3.mp4").arg(year, speaker).arg(i);
        const QString thumb = QStringLiteral("https://media.example.org/img/video/%1.jpg").arg(i);
        const QString attribution = QStringLiteral("讲员：%1").arg(speaker);
        const QString license = QStringLiteral("CC BY 4.0");
        data.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("number"), number},
                                {QStringLiteral("year"), year}, {QStringLiteral("title"), title},
                                {QStringLiteral("speaker"), speaker}, {QStringLiteral("attribution"), attribution},
                                {QStringLiteral("license"), license}, {QStringLiteral("url"), url},
                                {QStringLiteral("thumbnail"), thumb}});
        sql << "INSERT OR REPLACE INTO video (id,number,year,title,speaker,attribution,license,url,thumbnail) VALUES ("
            << i << ',' << sqlText(number) << ',' << sqlText(year) << ',' << sqlText(title) << ',' << sqlText(speaker)
            << ',' << sqlText(attribution) << ',' << sqlText(license) << ',' << sqlText(url) << ',' << sqlText(thumb)
            << ");\n";
    }
    sql << "COMMIT;\n";
    QFile json(jsonPath);
    if (!json.open(QIODevice::WriteOnly))
        return 1;
    json.write(QJsonDocument(QJsonObject{{QStringLiteral("ret"), 200}, {QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact));
    return 0;
}

// Downloads, then asks again, printing figures for both. The address is taken by value because the
// coroutine outlives the caller's temporary; catalogue and exitCode are only pointed to and must
// last until the event loop has ended.
QCoro::Task<> runSync(QUrl url, const Catalogue *catalogue, int *exitCode)
{
    HttpClient http;
    QElapsedTimer clock;
    clock.start();
    int stored = 0;
    HttpValidators validators;
    try {
        auto downloading = CatalogueDownload::download(http, getIt().get<SqlManager>(), *catalogue, url, {});
        const CatalogueDownload::Outcome outcome = co_await downloading;
        stored = outcome.stored;
        validators = outcome.validators;
    } catch (const std::exception &e) {
        // A failure is noted in the exit code and the run goes on: the figures then show 0 rows,
        // and the check below is sent with empty validators.
        std::fprintf(stderr, "sync failed: %s\n", e.what());
        *exitCode = 1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("rows %d\nseconds %.3f\nrows_per_second %.0f\n", stored, seconds, stored / seconds);
    // A periodic check of the same answer, unchanged: asked with its validators.
    clock.restart();
    try {
        auto checking = CatalogueDownload::download(http, getIt().get<SqlManager>(), *catalogue, url, validators);
        const CatalogueDownload::Outcome outcome = co_await checking;
        std::printf("check_unchanged %d\n", outcome.replaced ? 0 : 1);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "check failed: %s\n", e.what());
        *exitCode = 1;
    }
    std::printf("check_seconds %.6f\n", clock.nsecsElapsed() / 1e9);
    // Reached after failures too, since both are caught above; it ends main's app.exec(), which
    // then prints the closing figures.
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    Platform::setUpProcess(); // as the app does
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool live = args.size() > 1 && args.last() == QLatin1String("live");
    // Counts the arguments without a closing catalogue word, so "--generate 10 a.json a.sql live"
    // gives 5 with or without "live". Video is the choice when the word is left out.
    const qsizetype given = args.size() - (live || args.last() == QLatin1String("video") ? 1 : 0);
    if (given == 5 && args.at(1) == QLatin1String("--generate"))
        return (live ? generateLive : generate)(args.at(2).toInt(), args.at(3), args.at(4));
    if (given != 3 || args.at(1) != QLatin1String("--sync")) {
        std::fprintf(stderr, "usage: bench_sync --generate N OUT.json OUT.sql [video|live] | --sync URL [video|live]\n");
        return 2;
    }

    QTemporaryDir home;
    // Has to come before the services are set up, so that what they look up under the home folder
    // lands in the temporary one, which is removed when main returns.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    awaitTask(setupServiceLocator({})); // the app's services, as at its start-up

    // The bare process (Qt and the app's libraries loaded), as the reference for the sync's peak.
    std::printf("bare_peak_rss_kib %ld\n", peakResidentKib());
    // The meter's timer ticks only inside app.exec(), but its clock starts here, so the work
    // runSync does before it first suspends counts towards the first gap.
    StallMeter stalls;
    stalls.start();

    int exitCode = 0;
    // The coroutine runs at once up to its first suspension, and dropping the returned task does
    // not stop it; the event loop below carries it on.
    runSync(QUrl(args.at(2)), live ? &Catalogue::live() : &Catalogue::video(), &exitCode);
    app.exec();
    std::printf("longest_ui_stall_ms %.1f\n", stalls.longestMs());
    // The kernel's peak never falls, so this figure less the bare one is what the sync and its
    // check added.
    std::printf("peak_rss_kib %ld\n", peakResidentKib());
    return exitCode;
}
