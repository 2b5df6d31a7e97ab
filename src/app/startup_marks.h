#pragma once

class QQuickWindow;

// For the start-up benchmark: prints the monotonic clock at the window's first frame
// ("first-frame-monotonic S.N") and, asked for, at the first frame that shows a row of
// the live list ("first-row-monotonic S.N"), then quits.
//   QUILMER_EXIT_AFTER_FIRST_FRAME  quit after the first frame
//   QUILMER_EXIT_AFTER_FIRST_ROW    quit after the first frame with a row
namespace StartupMarks {

// Whether the run is a benchmark's, which quits before the user could do anything.
bool exitEarly();

// Calls `firstFrame` once, at the first frame, and prints the marks asked for.
void watch(QQuickWindow &window, void (*firstFrame)());

} // namespace StartupMarks
