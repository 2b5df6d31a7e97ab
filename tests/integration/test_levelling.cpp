#include "platform/linux/mpv_engine.h"

#include "fixture_http_server.h"
#include "speech_levels.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

using namespace SpeechLevels;

// The levelled sound as a listener hears it: the same speech recorded quietly and
// loudly, played over HTTP by the real mpv engine, whose sound mpv's pcm output
// writes to a file that ffmpeg's loudness meter measures.
class TestLevelling : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FixtureHttpServer m_server;
    QVector<float> m_quietInput;
    double m_recordedPauseUnderSpeech = 0; // dB, the loudest pause's, as recorded
    int m_plays = 0;

    // Plays a recording to its end with the levelling on or off; `whilePlaying` is
    // called at every position mpv reports. The file of what mpv played.
    QString play(const QString &name, bool levelling, const std::function<void(MpvEngine &)> &whilePlaying = {})
    {
        const QString out = m_dir.filePath(QStringLiteral("played-%1.wav").arg(++m_plays));
        MpvEngine::Options options;
        options.audioOutput = QStringLiteral("pcm");
        options.extraOptions = {QStringLiteral("ao-pcm-file=") + out, QStringLiteral("ao-pcm-waveheader=yes")};
        auto engine = std::make_unique<MpvEngine>(options);
        engine->setLevelling(levelling);
        QSignalSpy ended(engine.get(), &PlaybackEngine::endOfItem);
        QSignalSpy failed(engine.get(), &PlaybackEngine::failed);
        QTimer watch;
        if (whilePlaying) {
            connect(&watch, &QTimer::timeout, engine.get(), [&] { whilePlaying(*engine); });
            watch.start(1);
        }
        engine->load(QUrl(m_server.baseUrl() + QStringLiteral("/?s=") + name), 0);
        engine->play();
        if (!ended.wait(60'000) || !failed.isEmpty())
            qWarning() << "did not play to its end:" << failed;
        engine.reset(); // closes mpv's output, which finishes the file
        return out;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // Our own output here, whatever the suite's environment says.
        qunsetenv("QUILMER_AUDIO_OUTPUT");
        QVERIFY(m_dir.isValid());
        for (const auto &[name, lufs] : {std::pair{QStringLiteral("quiet"), -35.0}, std::pair{QStringLiteral("loud"), -15.0}}) {
            const QString path = m_dir.filePath(name + QStringLiteral(".wav"));
            QString error;
            QVERIFY2(makeRecording(path, lufs, &error), qPrintable(error));
            m_server.answer(name, {.body = contents(path)});
            // The same, arriving at some ten times its pace: mpv's pcm output writes as
            // fast as it decodes, so a switch can only land within an item that comes slowly.
            m_server.answer(name + QStringLiteral("-slowly"),
                            {.body = contents(path), .pieceBytes = 2 * kSampleRate / 5, .pauseMs = 20});
        }
        m_quietInput = samples(m_dir.filePath(QStringLiteral("quiet.wav")));
        QCOMPARE(pauses(m_quietInput).size(), 3);
        const std::optional<Loudness> recorded = measure(m_dir.filePath(QStringLiteral("quiet.wav")));
        QVERIFY(recorded);
        m_recordedPauseUnderSpeech = HUGE_VAL;
        for (const auto &[from, to] : pauses(m_quietInput))
            m_recordedPauseUnderSpeech = std::min(m_recordedPauseUnderSpeech, recorded->integratedLufs - levelDb(m_quietInput, from + 0.3, to - 0.3));
    }

    // Off, the two stay as far apart as they were recorded; on, they end within 3 LU
    // of each other from the first words on, nothing reaches -1 dBTP, and no pause
    // between sentences is raised: its noise keeps its distance under the speech, and
    // does not swell while it lasts.
    void quietAndLoudSpeechEndAlike_data()
    {
        QTest::addColumn<bool>("levelling");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }

    void quietAndLoudSpeechEndAlike()
    {
        QFETCH(bool, levelling);
        const QList<std::pair<double, double>> gaps = pauses(m_quietInput);
        struct Played
        {
            Loudness loudness;
            double pauseUnderSpeech = HUGE_VAL; // dB, the loudest pause's
            double swell = -HUGE_VAL;           // dB, from a pause's start to its end, the most
            double firstWords = 0;              // dB, the first sentence's first second against its last
        };
        QList<Played> played;
        for (const QString &name : {QStringLiteral("quiet"), QStringLiteral("loud")}) {
            const QString out = play(name, levelling);
            const std::optional<Loudness> loudness = measure(out);
            QVERIFY(loudness);
            const QVector<float> sound = samples(out);
            QVERIFY2(std::abs(lengthS(sound) - lengthS(m_quietInput)) < 0.3, "played whole");
            Played p{*loudness};
            p.firstWords = levelDb(sound, 1, 2) - levelDb(sound, gaps[0].first - 1.5, gaps[0].first - 0.5);
            for (const auto &[from, to] : gaps) {
                p.pauseUnderSpeech = std::min(p.pauseUnderSpeech, loudness->integratedLufs - levelDb(sound, from + 0.3, to - 0.3));
                p.swell = std::max(p.swell, levelDb(sound, to - 0.8, to - 0.3) - levelDb(sound, from + 0.3, from + 0.8));
            }
            qInfo("%s, levelling %s: %.1f LUFS, true peak %.1f dBTP, pauses %.1f dB under the speech, swelling %.1f dB, "
                  "the first words %.1f dB against the sentence's end",
                  qPrintable(name), levelling ? "on" : "off", p.loudness.integratedLufs, p.loudness.truePeakDbtp,
                  p.pauseUnderSpeech, p.swell, p.firstWords);
            played.append(p);
        }
        const double apart = played[1].loudness.integratedLufs - played[0].loudness.integratedLufs;
        if (!levelling) {
            QVERIFY2(std::abs(apart - 20) < 1.5, qPrintable(QString::number(apart)));
            return;
        }
        QVERIFY2(std::abs(apart) <= 3, qPrintable(QString::number(apart)));
        for (const Played &p : played) {
            QVERIFY2(p.loudness.truePeakDbtp < -1, qPrintable(QString::number(p.loudness.truePeakDbtp)));
            QVERIFY2(p.swell <= 6, qPrintable(QString::number(p.swell)));
            // Levelled from the first words on, not only once the filter has heard some.
            QVERIFY2(std::abs(p.firstWords) <= 3, qPrintable(QString::number(p.firstWords)));
            QVERIFY2(p.pauseUnderSpeech >= m_recordedPauseUnderSpeech - 6,
                     qPrintable(QStringLiteral("%1 dB under the speech, recorded %2").arg(p.pauseUnderSpeech).arg(m_recordedPauseUnderSpeech)));
        }
    }

    // Switched on and off while playing: the recording plays on at its place, neither
    // started again nor cut (every second of it is heard once), levelled between the
    // two switches and as recorded after them.
    void switchedWhilePlaying()
    {
        bool on = false;
        bool off = false;
        const QString out = play(QStringLiteral("quiet-slowly"), false, [&](MpvEngine &engine) {
            if (!on && engine.positionMs() >= 2000) {
                on = true;
                engine.setLevelling(true);
            } else if (on && !off && engine.positionMs() >= 18'000) {
                off = true;
                engine.setLevelling(false);
            }
        });
        QVERIFY(on && off);
        const QVector<float> sound = samples(out);
        QVERIFY2(std::abs(lengthS(sound) - lengthS(m_quietInput)) < 0.3,
                 qPrintable(QStringLiteral("%1 s played of %2 s").arg(lengthS(sound)).arg(lengthS(m_quietInput))));
        const QList<std::pair<double, double>> gaps = pauses(m_quietInput);
        // The second sentence, levelled; the last, as recorded.
        const double second = levelDb(sound, gaps[0].second + 0.5, gaps[1].first - 0.5)
            - levelDb(m_quietInput, gaps[0].second + 0.5, gaps[1].first - 0.5);
        const double last = levelDb(sound, gaps[2].second + 0.5, lengthS(m_quietInput) - 1.5)
            - levelDb(m_quietInput, gaps[2].second + 0.5, lengthS(m_quietInput) - 1.5);
        qInfo("%.2f s played of %.2f s; raised by %.1f dB while on, %.1f dB after", lengthS(sound), lengthS(m_quietInput),
              second, last);
        QVERIFY2(second >= 10, qPrintable(QString::number(second)));
        QVERIFY2(std::abs(last) <= 1, qPrintable(QString::number(last)));
    }
};

QTEST_GUILESS_MAIN(TestLevelling)
#include "test_levelling.moc"
