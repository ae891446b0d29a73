/*
 * Records the first quit signal in a flag, so the handler itself does no shutdown work. The
 * program polls quitSignal() for it, which works only once Install() has run.
 */
#include "engine/ProcessSignals.h"

#include <SDL.h>

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t receivedQuitSignal = 0;

// Only async-signal-safe calls here.
extern "C" void OnQuitSignal(int signal) {
    if (receivedQuitSignal == 0) {
        receivedQuitSignal = signal;
        return;
    }
    // The second: end now, by the default action of the signal.
    std::signal(signal, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one stays pending and ends the
    // process as the handler returns.
    std::raise(signal);
}

}  // namespace

void ProcessSignals::Install() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction quit {};
    quit.sa_handler = OnQuitSignal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &quit, nullptr);
    sigaction(SIGINT, &quit, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

int ProcessSignals::quitSignal() {
    return receivedQuitSignal;
}

const char* ProcessSignals::Name(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "a signal";
}

}  // namespace engine
