/*
 * Builds and runs small modal windows with a text and no button, an Ok button, or Yes and No. All
 * of them go through openMessage, which takes a record from a fixed pool, measures the text, sizes
 * and centres the window, adds the buttons and draws it. The call returns at once; the answer
 * arrives later through a button, which closes the window and then calls the function given for
 * it. Closing the window gives the record back to the pool.
 */
#include "toolkit/messageBox.h"

#include "core/recordPool.h"
#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"
#include "toolkit/pushButton.h"
#include "toolkit/window.h"

#include <cstdio>

namespace {

enum MessageKind : std::int16_t { InfoMessage, OkMessage, YesNoMessage };

// ButtonRow is the height added under the text for the buttons, larger than ButtonHeight to leave
// space around them.
constexpr std::int16_t ButtonWidth = 60, ButtonHeight = 20, ButtonRow = 32, Margin = 10;
constexpr std::int16_t FirstButtonId = 1;

// Holds all that one message needs while it is open, its buttons' records included, so nothing has
// to be kept by the caller.
struct MessageRecord {
    WindowRecord window; // first: the window class reads it
    char text[MessageTextCapacity];
    std::int16_t kind;
    std::int16_t textWidth, textHeight;
    void (*onYes)();
    void (*onNo)();
    PushButtonRecord buttons[2];
    Object* self;
};

// At most 8 messages can be open; a further one is refused with a null window.
RecordPool<MessageRecord, 8> messages;

std::int16_t messageProcedure(Object*, std::int16_t type, void* argument) {
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundInset)) return 1;
    const auto& m = *static_cast<const MessageRecord*>(argument);
    TextDraw(
        {Margin, Margin, (std::int16_t)(Margin + m.textWidth - 1), (std::int16_t)(Margin + m.textHeight - 1)},
        m.text);
    return 1;
}

// Closes the window first, then calls the answer's function.
void answer(Object* window, bool yes) {
    auto* m = static_cast<MessageRecord*>(window->record);
    // Read before ObjectClose, because closing releases the record. The function may then open a
    // new message that takes the same slot.
    void (*function)() = yes ? m->onYes : m->onNo;
    ObjectClose(window);
    if (function) function();
}

void buttonPressed(Object* button, std::int16_t code, void* argument) {
    if (code != ButtonClicked) return;
    // The argument is only a flag here: non-null for the first button, null for the second. The
    // button belongs to the window that answer closes, so it is not used afterwards.
    answer(button->parent, argument != nullptr);
}

std::int16_t messageButton(Object* window, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    const auto* m = static_cast<const MessageRecord*>(window->record);
    // A press in the window closes a plain "Info"; the kinds with buttons must be answered, so
    // there it is ignored.
    if (m->kind == InfoMessage) {
        ObjectClose(window);
        return HandledEvent;
    }
    return IgnoredEvent;
}

// Any key closes an "Info"; the others are dialogs: Enter and Y for Yes (or
// Ok), Escape and N for No (Escape for Ok too), Tab between the buttons.
std::int16_t messageKey(Object* window, const Event* e) {
    const auto* m = static_cast<const MessageRecord*>(window->record);
    if (m->kind == InfoMessage) {
        ObjectClose(window);
        return HandledEvent;
    }
    dialogKey(window, e, nullptr);
    // Reported as handled whether or not dialogKey found a use for the key, so it goes no further.
    return HandledEvent;
}

void releaseMessage(Object* window) {
    messages.release(static_cast<MessageRecord*>(window->record));
}

constexpr StateEntry MessageEntries[] = {{ButtonMessage, messageButton}, {KeyMessage, messageKey}};
// The rows share one table, so a press or key is handled the same way whichever row applies.
constexpr StateRow MessageRows[] = {{MessageEntries, 2}, {MessageEntries, 2}, {MessageEntries, 2}};
constexpr ObjectClass MessageClass = {"Message window", drawGenericWindow, MessageRows, 3,
                                      WindowFrame,      WindowTitleHeight, WindowModal, nullptr,
                                      releaseMessage};

// Centred on the screen, or in area when it is given and the window fits there.
Object* openMessage(MessageKind kind, const char* title, const char* text, std::int16_t width,
                    std::int16_t height, void (*onYes)(), void (*onNo)(), const Rect* area = nullptr) {
    MessageRecord* m = messages.tryAcquire();
    // Without a desktop there is nothing to open the window on, so a record already taken goes
    // back first.
    if (!m || !desktop) {
        if (m) messages.release(m);
        return nullptr;
    }
    *m = MessageRecord{};
    // The text is copied and cut to the record's capacity, so the caller's string may change
    // afterwards. Null becomes an empty text.
    std::snprintf(m->text, sizeof m->text, "%s", text ? text : "");
    m->kind = kind;
    m->onYes = onYes;
    m->onNo = onNo;
    // The text area: the given size, taller when the wrapped text needs it.
    m->textWidth = width < 8 ? 8 : width;
    // The font must be set before the lines are counted, since wrapping depends on it; the drawing
    // state is then reset so that this choice does not linger.
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    const int lines = textLineCount(m->textWidth, m->text);
    resetDrawState();
    // Lines are 14 pixels high: a requested height of 20 with 3 wrapped lines becomes 42.
    m->textHeight = (std::int16_t)(height > lines * 14 ? height : lines * 14);
    const int buttons = kind == InfoMessage ? 0 : kind == OkMessage ? 1 : 2;
    // Two buttons need 2 * 60 + 20 = 140 pixels. With none this is -20, which cannot win below, as
    // the client area is at least 8 + 20 wide.
    const int buttonsWidth = buttons * ButtonWidth + (buttons - 1) * 20;
    int clientWidth = m->textWidth + 2 * Margin;
    if (clientWidth < buttonsWidth + 2 * Margin) clientWidth = buttonsWidth + 2 * Margin;
    const int clientHeight = m->textHeight + 2 * Margin + (buttons ? ButtonRow : 0);
    const int outerWidth = clientWidth + 2 * WindowFrame,
              outerHeight = clientHeight + 2 * WindowFrame + WindowTitleHeight;
    Rect within = {0, 0, (std::int16_t)(ScreenWidth - 1), (std::int16_t)(ScreenHeight - 1)};
    // Both dimensions must fit, or the whole screen is used instead.
    if (area && area->x1 - area->x0 + 1 >= outerWidth && area->y1 - area->y0 + 1 >= outerHeight)
        within = *area;
    // Centres the outer frame, then steps inside it to the client area: an outer width of 240 on
    // the 640-pixel screen leaves 200 on each side, and the client starts WindowFrame further in.
    const int x0 = within.x0 + (within.x1 - within.x0 + 1 - outerWidth) / 2 + WindowFrame;
    const int y0 =
        within.y0 + (within.y1 - within.y0 + 1 - outerHeight) / 2 + WindowFrame + WindowTitleHeight;
    m->window = {{(std::int16_t)x0, (std::int16_t)y0, (std::int16_t)(x0 + clientWidth - 1),
                  (std::int16_t)(y0 + clientHeight - 1)},
                 title,
                 messageProcedure,
                 m};
    Object* w = nullptr;
    if (!ObjectOpen(desktop, &MessageClass, WindowModal, &w, 0, m)) {
        // No window exists that could release the record when it closes, so it is given back here.
        messages.release(m);
        return nullptr;
    }
    m->self = w;
    w->rect = windowOuterRect(m->window.client);
    // Puts the buttons 4 pixels into their row; at 20 high they leave 8 free below.
    const std::int16_t top = (std::int16_t)(y0 + clientHeight - ButtonRow + 4);
    int left = x0 + (clientWidth - buttonsWidth) / 2;
    const char* labels[2] = {kind == OkMessage ? "Ok" : "Yes", "No"};
    for (int i = 0; i < buttons; ++i) {
        // The argument tells Yes (non-null) from No.
        m->buttons[i] = {labels[i], buttonPressed, i == 0 ? m : nullptr,
                         i == 0 ? ButtonDefault : ButtonCancel,
                         (std::int16_t)(kind == YesNoMessage ? (i == 0 ? 'y' : 'n') : 0)};
        if (Object* b = PushButtonOpen((std::int16_t)(FirstButtonId + i), w, &m->buttons[i]))
            b->rect = {(std::int16_t)left, top, (std::int16_t)(left + ButtonWidth - 1),
                       (std::int16_t)(top + ButtonHeight - 1)};
        left += ButtonWidth + 20;
    }
    ObjectDraw(w, DrawWhole);
    return w;
}

} // namespace

Object* MessageShow(const char* text, std::int16_t width, std::int16_t height) {
    return openMessage(InfoMessage, "Info", text, width, height, nullptr, nullptr);
}

Object* MessageOk(const char* text, std::int16_t width, std::int16_t height) {
    // No functions are given, so Ok just closes the window.
    return openMessage(OkMessage, "Info", text, width, height, nullptr, nullptr);
}

Object* MessageOkWithin(const char* text, std::int16_t width, std::int16_t height, Rect area) {
    return openMessage(OkMessage, "Info", text, width, height, nullptr, nullptr, &area);
}

Object* MessageYesNo(const char* text, std::int16_t width, std::int16_t height, void (*onYes)(),
                     void (*onNo)()) {
    // Either function may be null; that answer then only closes the window.
    return openMessage(YesNoMessage, "Warning", text, width, height, onYes, onNo);
}

const char* messageText(const Object* window) {
    // The class is checked before the cast, as other windows keep a different record. The text
    // returned lies in the record and is valid only while the window is open.
    if (!window || window->objectClass != &MessageClass) return nullptr;
    return static_cast<const MessageRecord*>(window->record)->text;
}
