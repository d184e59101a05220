// The back-end interface: the only virtual functions of the program. A back
// end shows frames, delivers input, sounds the bell and holds the clipboard; the toolkit owns the
// active one. Programs pick one at start-up (useSdl2Backend, useHeadlessBackend)
// before VideoModeSet and GraphicsOpen. The defaults do nothing, so a
// program without a back end runs and draws into the framebuffer unseen.
#pragma once

#include "toolkit/event.h"
#include "toolkit/framebuffer.h"

#include <string>

class Backend {
  public:
    // Shows the frame. Called while the program is busy too: a back end
    // answers its window system here, keeping only a close request of the
    // input that arrives meanwhile.
    virtual void present(const Framebuffer&) {}
    // An event if one is waiting; false otherwise.
    virtual bool pollEvent(Event&) { return false; }
    // Waits for the next event. A back end that can have no more input
    // returns TerminateEvent instead of blocking.
    virtual void waitEvent(Event& event) { event = Event{TerminateEvent, 0, 0, 0, 0}; }
    virtual void bell() {}
    // The system clipboard: its text (false when it holds none), and text put
    // on it (false when it cannot be).
    virtual bool clipboardText(std::string&) { return false; }
    virtual bool setClipboardText(const std::string&) { return false; }

  protected:
    ~Backend() = default;
};

// Installs the back end the toolkit talks to (null: the do-nothing default).
void setBackend(Backend* backend);
Backend& activeBackend();
