/*
 * Runs the chosen exit's hook, if one is set, then prints the message and ends the process; both
 * exits meet in writeAndExit.
 */
#include "core/fatalExit.h"

#include <cstdio>
#include <cstdlib>

namespace {

void (*graphicsCloseHook)() = nullptr;
void (*screenTextHook)(const char*) = nullptr;

[[noreturn]] void writeAndExit(const char* message) {
    std::fputs(message, stdout);
    // _Exit need not flush stdio buffers, so the text could be lost without this.
    std::fflush(stdout);
    std::_Exit(FatalExitStatus);
}

} // namespace

void fatalExit(const char* message) {
    if (graphicsCloseHook) {
        // Cleared before the call, so a fatalExit raised inside the hook does not run it again.
        void (*hook)() = graphicsCloseHook;
        graphicsCloseHook = nullptr;
        hook();
    }
    writeAndExit(message);
}

void fatalExitOnScreen(const char* message) {
    if (screenTextHook) screenTextHook(message);
    writeAndExit(message);
}

void setGraphicsCloseHook(void (*hook)()) {
    graphicsCloseHook = hook;
}

void setScreenTextHook(void (*hook)(const char* text)) {
    screenTextHook = hook;
}
