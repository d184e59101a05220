// The event loop: takes an event (a posted one first, then the back end's),
// finds its target (what holds the pointer capture, the text field being
// edited unless a modal window lies over it, the modal window, else the
// object under the pointer) and delivers
// it through the target's state table, until the terminate event. It also
// sends pointer enter and leave to the object under the pointer. A turn of the
// wheel goes to the object under the pointer.
#pragma once

#include "toolkit/event.h"
#include "toolkit/object.h"

#include <cstdint>

// Runs until TerminateEvent or an event of code endCode; returns that code.
// The input rule lives here, once: input that arrived while a handler ran for
// more than a quarter of a second (a search, a merge) is not delivered after
// it, except a close request; input that arrived while the program waited is
// always delivered, in order, whatever the pauses between it.
std::int16_t ApplicationRun(std::int16_t endCode);
// Queues a copy of the event ahead of the back end's input.
void EventPost(const Event* event);

// What the program does whenever the loop is about to wait for input (no
// posted or held event left): the function may draw; its answer is how many
// milliseconds the wait may last before it is called again (0: until input
// comes). None: the loop only waits.
void setIdleFunction(std::uint32_t (*function)());

// What the window's close button does: the function, or with none the
// terminate event.
void setCloseRequestFunction(void (*function)());
// What a key does that no text field being edited and no modal window takes:
// the function says whether it took it; what it leaves goes to the menu bar
// (menuBarKey). None: the menu bar only.
void setKeyFunction(bool (*function)(std::int16_t key));

// Input that interrupts a long handler ("move now"): while the test is
// installed, interruptRequested takes in the input that has arrived and says
// whether any of it passed the test since the handler started or since
// clearInterrupt. Such input is the handler's and is not delivered after it,
// except a close request. The test may not draw or open objects.
void setInterruptTest(bool (*test)(const Event& event));
bool interruptRequested();
void clearInterrupt();

// For the controls: pointer capture (pointer moves as PointerMove, button
// messages and keys go to it) and the keyboard focus of a text field.
void setCapture(Object* object);
Object* captureObject();
void setFocus(Object* object);
Object* focusObject();
Point pointerPosition();
// Clears the loop's state (GraphicsOpen and GraphicsClose).
void resetEventLoop();
