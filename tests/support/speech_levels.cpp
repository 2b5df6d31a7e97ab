/*
 * Makes speech recordings of a known loudness and measures recordings, by running espeak-ng and
 * ffmpeg as child processes through run(). makeRecording() speaks the sentences, mixes them with
 * noise into a scratch file, has measure() read its loudness, and writes the result with the gain
 * that is still lacking. The other path starts at samples(), which decodes a file to floats in
 * memory; levelDb() works on those, and pauses() is built on levelDb().
 */
#include "speech_levels.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace SpeechLevels {

namespace {

// Applies to each wait in run() separately: once for the start, once more for the end.
constexpr int kToolTimeoutMs = 60'000;

// makeRecording() takes these by index, 0 to 2, in its ffmpeg inputs, so another sentence also
// needs an input and a branch in the filter graph.
const char *const kSentences[] = {
    "The lecture today is about the history of rivers, and how cities grew along their banks over many centuries.",
    "Questions from the audience came slowly at first, then all at once, until the room was loud with voices.",
    "We will end with a short reading, and then a pause for thought before the next speaker.",
};

// Runs a tool; its standard output, or none (and why in *error) when it failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments, QString *error = nullptr,
                              QByteArray *errorOutput = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that is not installed fails at the first wait. A crash, a timeout and a nonzero exit
    // code all count as failure too, and the last 400 characters of standard error are kept as the
    // reason.
    if (!process.waitForStarted(kToolTimeoutMs) || !process.waitForFinished(kToolTimeoutMs)
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError()).right(400);
        return std::nullopt;
    }
    // Filled on success only: ffmpeg writes its loudness report to standard error, and measure()
    // reads it from here.
    if (errorOutput)
        *errorOutput = process.readAllStandardError();
    return process.readAllStandardOutput();
}

} // namespace

// Works in two passes, since the loudness of the mix is known only once it exists. error must
// point to a string here, unlike in run(). The scratch files go when the function returns.
bool makeRecording(const QString &path, double lufs, QString *error)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = QStringLiteral("no scratch folder");
        return false;
    }
    QStringList spoken;
    for (const char *sentence : kSentences) {
        // The size is read before the append, so the files are s0.wav, s1.wav and s2.wav, and
        // spoken.last() is the one just named.
        spoken.append(scratch.filePath(QStringLiteral("s%1.wav").arg(spoken.size())));
        if (!run(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-s"),
                                               QStringLiteral("160"), QStringLiteral("-w"), spoken.last(),
                                               QString::fromLatin1(sentence)},
                 error))
            return false;
    }
    // The first sentence again at the end, so that each of the three pauses lies
    // between two sentences. A talk's producer compresses and limits the voice (its
    // peaks some 12 dB over its loudness, as a loud podcast's are); the room is pink
    // noise some 45 dB under the voice.
    const QString base = scratch.filePath(QStringLiteral("base.wav"));
    // The parts are resampled alike before concat joins them, with 1 s of silence in front, 3 s
    // after each of the first three and 1 s at the end. The voice is compressed and limited (0.125
    // is about -18 dBFS) before the noise joins, so the compressor cannot lift the room in the
    // pauses. The noise source has no end: duration=first cuts it with the voice, and normalize=0
    // keeps amix from changing the levels. The base is written as floats, so rounding to 16 bits
    // happens only in the second pass.
    const QStringList arguments = {
        QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-i"), spoken[0], QStringLiteral("-i"), spoken[1], QStringLiteral("-i"), spoken[2],
        QStringLiteral("-i"), spoken[0],
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("anoisesrc=c=pink:a=1:r=%1:seed=7").arg(kSampleRate),
        QStringLiteral("-filter_complex"),
        QStringLiteral("[0]aresample=%1,adelay=1000,apad=pad_dur=3[a];[1]aresample=%1,apad=pad_dur=3[b];"
                       "[2]aresample=%1,apad=pad_dur=3[c];[3]aresample=%1,apad=pad_dur=1[d];"
                       "[a][b][c][d]concat=n=4:v=0:a=1,"
                       "acompressor=threshold=-28dB:ratio=4:attack=5:release=120:makeup=6dB,"
                       "alimiter=limit=0.125:level=disabled[voice];"
                       "[4]volume=-62dB[room];[voice][room]amix=inputs=2:normalize=0:duration=first[out]")
            .arg(kSampleRate),
        QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-ac"), QStringLiteral("1"),
        QStringLiteral("-c:a"), QStringLiteral("pcm_f32le"), base,
    };
    if (!run(QStringLiteral("ffmpeg"), arguments, error))
        return false;
    const std::optional<Loudness> measured = measure(base);
    if (!measured) {
        *error = QStringLiteral("the speech could not be measured");
        return false;
    }
    // One gain for the whole mix, so voice and room keep their distance: measured at -27.5 LUFS
    // with -16 wanted, the filter is volume=11.50dB. Peaks that the gain takes over full scale are
    // clipped by the 16-bit format.
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), base,
                QStringLiteral("-af"), QStringLiteral("volume=%1dB").arg(lufs - measured->integratedLufs, 0, 'f', 2),
                QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), path},
               error)
        .has_value();
}

std::optional<Loudness> measure(const QString &path)
{
    QByteArray report;
    // No "-v error" here, unlike the other calls: it would hide the summary, which is logged at
    // the info level. framelog=verbose keeps the line for each frame out of the report.
    if (!run(QStringLiteral("ffmpeg"),
             {QStringLiteral("-nostats"), QStringLiteral("-hide_banner"), QStringLiteral("-i"), path,
              QStringLiteral("-af"), QStringLiteral("ebur128=peak=true:framelog=verbose"), QStringLiteral("-f"),
              QStringLiteral("null"), QStringLiteral("-")},
             nullptr, &report))
        return std::nullopt;
    // The summary comes last: its integrated loudness and true peak.
    const QString text = QString::fromUtf8(report);
    const qsizetype summary = text.lastIndexOf(QLatin1String("Summary:"));
    if (summary < 0)
        return std::nullopt;
    const QString tail = text.mid(summary);
    const QRegularExpressionMatch integrated = QRegularExpression(QStringLiteral(R"(I:\s+(-?[\d.]+) LUFS)")).match(tail);
    const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral(R"(Peak:\s+(-?[\d.]+|-inf) dBFS)")).match(tail);
    if (!integrated.hasMatch() || !peak.hasMatch())
        return std::nullopt;
    // A silent file has a true peak of -inf, which the pattern accepts as a word beside the
    // numbers.
    const QString peakText = peak.captured(1);
    return Loudness{integrated.captured(1).toDouble(), peakText == u"-inf" ? -HUGE_VAL : peakText.toDouble()};
}

QVector<float> samples(const QString &path)
{
    // One channel at kSampleRate makes index / kSampleRate the time in seconds, which levelDb()
    // and lengthS() rely on.
    const std::optional<QByteArray> raw =
        run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                       QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                                       QString::number(kSampleRate), QStringLiteral("-f"), QStringLiteral("f32le"),
                                       QStringLiteral("-")});
    QVector<float> sound;
    if (!raw)
        return sound;
    // The division drops an incomplete last sample. The copy takes the bytes as they are, which
    // fits a little-endian machine.
    sound.resize(raw->size() / qsizetype(sizeof(float)));
    std::memcpy(sound.data(), raw->constData(), size_t(sound.size()) * sizeof(float));
    return sound;
}

double levelDb(const QVector<float> &sound, double fromS, double toS)
{
    // Both ends are held inside the sound, and the end never lies before the start, so a reversed
    // or outside span is empty.
    const qsizetype from = std::clamp<qsizetype>(qsizetype(fromS * kSampleRate), 0, sound.size());
    const qsizetype to = std::clamp<qsizetype>(qsizetype(toS * kSampleRate), from, sound.size());
    double sum = 0;
    for (qsizetype i = from; i < to; ++i)
        sum += double(sound[i]) * sound[i];
    // Mean square in decibels: a steady 0.1 gives 0.01, so -20 dB. The added 1e-20 keeps the
    // logarithm finite, with silence or an empty span at -200 dB.
    return 10 * std::log10(sum / double(std::max<qsizetype>(to - from, 1)) + 1e-20);
}

QList<std::pair<double, double>> pauses(const QVector<float> &sound)
{
    constexpr double kWindowS = 0.1;
    // An incomplete window at the end is not looked at.
    const int windows = int(lengthS(sound) / kWindowS);
    double loudest = -HUGE_VAL;
    // One-second spans, moved on by 0.1 s. A sound shorter than a second leaves loudest at minus
    // infinity; no window is then quiet and the list stays empty.
    for (double t = 0; t + 1 <= lengthS(sound); t += kWindowS)
        loudest = std::max(loudest, levelDb(sound, t, t + 1));
    QList<std::pair<double, double>> found;
    int quietFrom = -1;
    // Goes one step past the last window, which counts as not quiet and so closes a run that
    // reaches the end. With windows 40 to 69 quiet, the run closes at w = 70 with a length of 3 s
    // and is stored as 4.0 to 7.0.
    for (int w = 0; w <= windows; ++w) {
        const bool quiet = w < windows && levelDb(sound, w * kWindowS, (w + 1) * kWindowS) < loudest - 30;
        if (quiet && quietFrom < 0)
            quietFrom = w;
        if (!quiet && quietFrom >= 0) {
            if ((w - quietFrom) * kWindowS >= 2.5)
                found.append({quietFrom * kWindowS, w * kWindowS});
            quietFrom = -1;
        }
    }
    return found;
}

} // namespace SpeechLevels
