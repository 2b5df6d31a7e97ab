#pragma once

#include <thread>

// Readies the fonts the screens draw with (Platform::shareFontFiles) on a thread of
// its own, beside the rest of the start-up; the thread returned must end before the
// application object goes. Call it right after the application object is made.
std::jthread readyScreenFonts();
