// The back-end interface: the only virtual functions of the program. A back
// end shows frames, delivers input, sounds the bell and holds the clipboard; the toolkit owns the
// active one. Programs pick one at start-up (useSdl2Backend, useHeadlessBackend)
// before VideoModeSet and GraphicsOpen. The defaults do nothing, so a
// program without a back end runs and draws into the framebuffer unseen.
// A back end only delivers input, each event with the time it arrived; what
// becomes of input that arrived while a handler ran is the event loop's rule.
#pragma once

#include "toolkit/event.h"
#include "toolkit/framebuffer.h"

#include <string>

class Backend {
  public:
    // Shows the frame. Called while a handler runs too: a back end answers
    // its window system here and takes in the input that has arrived.
    virtual void present(const Framebuffer&) {}
    // The oldest input event that has arrived and when (inputTime's clock);
    // false when none has. Never waits.
    virtual bool pollEvent(Event&, std::uint32_t&) { return false; }
    // Waits for the next input event. A back end that can have no more input
    // returns TerminateEvent instead of blocking.
    virtual void waitEvent(Event& event, std::uint32_t& arrived) {
        event = Event{TerminateEvent, 0, 0, 0, 0};
        arrived = 0;
    }
    // Waits at most that many milliseconds for the next input event: false
    // when none came in that time. By default the wait is waitEvent's,
    // without a limit.
    virtual bool waitEventFor(Event& event, std::uint32_t& arrived, std::uint32_t /*milliseconds*/) {
        waitEvent(event, arrived);
        return true;
    }
    // The time in milliseconds on the clock of the arrival times, after taking
    // in the input that has arrived so far: every event that came before
    // now has an arrival time no later than the answer.
    virtual std::uint32_t inputTime() { return 0; }
    virtual void bell() {}
    // Lets about that many milliseconds pass between two frames of an
    // animation, answering the window system meanwhile; by default no time
    // passes (a back end nobody watches).
    virtual void pause(std::uint32_t) {}
    // The system clipboard: its text (false when it holds none), and text put
    // on it (false when it cannot be).
    virtual bool clipboardText(std::string&) { return false; }
    virtual bool setClipboardText(const std::string&) { return false; }
    // Files from outside the program (a browser page's file picker): true
    // when the back end takes over the choice of a file to load, and later
    // calls function with the path of its copy; false leaves the choice to
    // the file selector.
    virtual bool pickFileToLoad(const char* /*pattern*/, std::int16_t (*)(const char* path)) { return false; }
    // A file the file selector's function has just saved at path (a browser
    // page offers it as a download too).
    virtual void fileSaved(const char* /*path*/) {}

  protected:
    ~Backend() = default;
};

// Installs the back end the toolkit talks to (null: the do-nothing default).
void setBackend(Backend* backend);
Backend& activeBackend();
