#pragma once

namespace engine {

// How the game's process meets signals. SIGTERM and SIGINT ask the run to end: the frame loop sees the
// request at its next frame and quits as a quit does; a second one ends the process at once. SIGXFSZ is
// ignored, so that a write past a file-size limit fails with EFBIG and is reported by its writer instead of
// killing the process without a word.
class ProcessSignals {
  public:
    // Installs the handlers, and keeps SDL from installing its own (which turn the signals into events
    // that only a window reads). Call before SDL starts.
    static void Install();
    // The quit signal received first (SIGTERM or SIGINT), 0 while there was none.
    static int quitSignal();
    static const char* Name(int signal);
};

}  // namespace engine
