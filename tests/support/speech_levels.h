#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <optional>
#include <utility>

// Recordings of speech at a chosen loudness, and what a recording's sound measures,
// with the tools a listener's machine has (espeak-ng speaks, ffmpeg mixes and measures).
namespace SpeechLevels {

constexpr int kSampleRate = 44100;

// Three sentences with 3 s pauses between them and the quiet noise of a room under
// it all, compressed as a talk's producer would, turned to `lufs` (integrated
// loudness) and written as a 16-bit mono WAV; the same speech at any loudness.
// False, and why in *error, when a tool failed.
bool makeRecording(const QString &path, double lufs, QString *error);

struct Loudness
{
    double integratedLufs = 0;
    double truePeakDbtp = 0;
};
// ffmpeg's EBU R128 meter over the whole file; none when it could not be read.
std::optional<Loudness> measure(const QString &path);

// The sound as mono samples at kSampleRate; empty when it could not be read.
QVector<float> samples(const QString &path);
// The level (RMS, dBFS) between two moments, in seconds.
double levelDb(const QVector<float> &sound, double fromS, double toS);
// The pauses of a recording (start and end, in seconds): runs of 2.5 s or more whose
// level stays 30 dB under the loudest second's.
QList<std::pair<double, double>> pauses(const QVector<float> &sound);
// The file's length in seconds, from its samples.
inline double lengthS(const QVector<float> &sound) { return double(sound.size()) / kSampleRate; }

} // namespace SpeechLevels
