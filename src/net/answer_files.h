#pragma once

#include <QDateTime>
#include <QString>

// The files catalogue answers are written to while they arrive and are read: where
// they go, and the removal of those an earlier run left (a crash during a download
// leaves its file behind).
namespace AnswerFiles {

// The template of a new answer's file: in the cache folder, which may be emptied at
// any time and is never a memory-backed one (the temporary folder when there is none).
QString fileTemplate();

// Removes the answer files in the folder fileTemplate() uses that were last written
// before `before`; yields how many went. Any other file stays.
int removeLeftBehind(const QDateTime &before);

// Once a process, off the calling thread: removeLeftBehind() of the files untouched for
// an hour, long past any download or reading of this run or of another one running.
void removeLeftBehindOnce();

} // namespace AnswerFiles
