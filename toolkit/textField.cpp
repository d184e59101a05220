/*
 * Edits a caller's text buffer in place through an object with two states, idle and editing. A
 * press or startTextEntry goes through beginEditing, which saves the old text in the field's data
 * and takes the focus; keys then change the buffer directly. Editing ends in stopEditing, which
 * gives the saved copy back to its pool, so code that still needs the copy must use it or take it
 * out of data first. Caret and scroll count characters, drawn as 8-pixel cells.
 */
#include "toolkit/textField.h"

#include "core/recordPool.h"
#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"
#include "toolkit/graphics.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int FieldHeight = 18;

// The text from before editing, for Escape.
struct SavedText {
    char text[TextFieldMaxChars + 1];
};
// An editing field holds its slot through its data pointer. An empty pool does not stop editing;
// Escape then leaves the text as typed.
RecordPool<SavedText, 16> savedTexts;

TextBufferRecord& recordOf(Object* f) {
    return *static_cast<TextBufferRecord*>(f->record);
}

std::int16_t entryLeft(const TextBufferRecord& r) {
    return (std::int16_t)(r.promptWidth * 8);
}

// Keeps the caret inside the shown part of the entry area.
void scrollToCaret(Object* f) {
    const TextBufferRecord& r = recordOf(f);
    // One cell less than the width, so that the caret behind the last shown character still lies
    // in the area. With entryWidth 10, shown is 9: a caret at 15 moves scroll from 0 to 6, and a
    // caret back at 5 moves it to 5.
    const int shown = r.entryWidth > 1 ? r.entryWidth - 1 : 1;
    if (f->caret < f->scroll) f->scroll = f->caret;
    if (f->caret > f->scroll + shown) f->scroll = (std::int16_t)(f->caret - shown);
}

std::int16_t drawField(Object* f, void* record) {
    const auto& r = *static_cast<const TextBufferRecord*>(record);
    const std::int16_t h = (std::int16_t)(f->rect.y1 - f->rect.y0), left = entryLeft(r);
    const std::int16_t right = (std::int16_t)(left + r.entryWidth * 8 + 5);
    const bool editing = f->state == TextEditing;
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    TextColorSet(0);
    if (r.prompt) TextDraw({0, 2, (std::int16_t)(left - 1), h}, r.prompt);
    FillColorSet(editing ? 1 : 0);
    BarDraw({left, 0, right, h});
    FillColorSet(15);
    BarDraw({(std::int16_t)(left + 1), 1, (std::int16_t)(right - 1), (std::int16_t)(h - 1)});
    // The text from the first shown character, cut at the area's edge.
    Rect inner = {(std::int16_t)(left + 2), 1, (std::int16_t)(right - 2), (std::int16_t)(h - 1)};
    const Rect clip = drawState.clip;
    setDrawArea(drawState.origin,
                intersectRects(clip, offsetRect(inner, drawState.origin.x, drawState.origin.y)));
    const int length = (int)std::strlen(r.buffer);
    const char* shown = r.buffer + (f->scroll < length ? f->scroll : length);
    // Characters are placed one by one at 8-pixel steps, which keeps them in line with the caret.
    // The loop runs one past the width and the clip cuts that cell.
    for (int i = 0; shown[i] && i <= r.entryWidth; ++i) {
        const char one[2] = {shown[i], 0};
        TextDraw({(std::int16_t)(left + 3 + i * 8), 2, (std::int16_t)(left + 10 + i * 8), h}, one);
    }
    if (editing) {
        const std::int16_t x = (std::int16_t)(left + 2 + (f->caret - f->scroll) * 8);
        FillColorSet(0);
        BarDraw({x, 2, (std::int16_t)(x + 1), (std::int16_t)(h - 2)});
    }
    setDrawArea(drawState.origin, clip);
    return 1;
}

// Leaves the buffer as it is and does not redraw; the callers draw afterwards.
void stopEditing(Object* f) {
    if (f->data) savedTexts.release(static_cast<SavedText*>(f->data));
    f->data = nullptr;
    f->state = TextIdle;
    f->scroll = 0;
    if (focusObject() == f) setFocus(nullptr);
}

void beginEditing(Object* f, int caret) {
    TextBufferRecord& r = recordOf(f);
    // A field already being edited keeps its saved text: a second press just moves the caret, and
    // Escape still goes back to the text before the first.
    if (f->state != TextEditing) {
        if (Object* other = focusObject()) {
            stopEditing(other);
            ObjectDraw(other, DrawWhole);
        }
        auto* saved = savedTexts.tryAcquire();
        if (saved) std::snprintf(saved->text, sizeof saved->text, "%s", r.buffer);
        f->data = saved;
        f->state = TextEditing;
    }
    const int length = (int)std::strlen(r.buffer);
    f->caret = (std::int16_t)(caret < 0 ? 0 : caret > length ? length : caret);
    scrollToCaret(f);
    setFocus(f);
    ObjectDraw(f, DrawWhole);
}

std::int16_t fieldPress(Object* f, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    const TextBufferRecord& r = recordOf(f);
    // Pixels from the start of the entry, rounded below to the nearest gap between characters: x
    // 11 gives 1, x 12 gives 2. A press on the prompt makes x negative and asks for a caret at or
    // past the end, which beginEditing cuts to the length.
    const int x = e->x - f->rect.x0 - entryLeft(r) - 2;
    beginEditing(f, f->scroll + (x < 0 ? (int)std::strlen(r.buffer) : (x + 4) / 8));
    return HandledEvent;
}

std::int16_t fieldKey(Object* f, const Event* e) {
    TextBufferRecord& r = recordOf(f);
    const int length = (int)std::strlen(r.buffer);
    const int key = e->key;
    int caret = f->caret;
    // Tab and Shift+Tab are the window's: it completes the entry as it moves on.
    if (key == KeyTab || key == KeyBackTab) return IgnoredEvent;
    if (key == KeyEnter) {
        // An accepted entry leaves Enter to its dialog too (its OK), unless
        // the field is the window's own entry (a selector's name).
        const std::uint32_t serial = f->serial;
        const bool accepted = completeTextEntry(f);
        // The acceptance function may have closed the field, so the serial is checked before f is
        // read again.
        return accepted && objectStillOpen(f, serial) && entryEndsOnPressElsewhere(f) ? IgnoredEvent
                                                                                      : HandledEvent;
    }
    if (key == KeyEscape) {
        // With nothing to give back, Escape is the window's (a selector cancels).
        if (f->data && std::strcmp(static_cast<SavedText*>(f->data)->text, r.buffer) == 0) {
            stopEditing(f);
            ObjectDraw(f, DrawWhole);
            return IgnoredEvent;
        }
        if (f->data)
            std::snprintf(r.buffer, (std::size_t)r.maxChars + 1, "%s",
                          static_cast<SavedText*>(f->data)->text);
        stopEditing(f);
        ObjectDraw(f, DrawWhole);
        return HandledEvent;
    }
    if (key >= 32 && key < 127) {
        if (length >= r.maxChars) {
            soundBell();
            return HandledEvent;
        }
        // The terminator moves too: in "abc" with the caret at 1, three bytes shift right. The
        // length check above leaves room for it.
        std::memmove(r.buffer + caret + 1, r.buffer + caret, (std::size_t)(length - caret + 1));
        r.buffer[caret++] = (char)key;
    } else if (key == KeyBackspace && caret > 0) {
        std::memmove(r.buffer + caret - 1, r.buffer + caret, (std::size_t)(length - caret + 1));
        --caret;
    } else if (key == KeyDelete && caret < length) {
        // The count takes in the terminator: in "abc" with the caret at 1, two bytes move and "ac"
        // is left.
        std::memmove(r.buffer + caret, r.buffer + caret + 1, (std::size_t)(length - caret));
    } else if (key == KeyLeft && caret > 0) {
        --caret;
    } else if (key == KeyRight && caret < length) {
        ++caret;
    } else if (key == KeyHome) {
        caret = 0;
    } else if (key == KeyEnd) {
        caret = length;
    } else if (key != KeyBackspace && key != KeyDelete && key != KeyLeft && key != KeyRight) {
        // Backspace or Left at the start and Delete or Right at the end do not come here: they
        // change nothing but count as handled.
        return IgnoredEvent; // up, down and the rest go on to the window
    }
    f->caret = (std::int16_t)caret;
    scrollToCaret(f);
    ObjectDraw(f, DrawWhole);
    return HandledEvent;
}

void releaseSaved(Object* f) {
    if (f->data) savedTexts.release(static_cast<SavedText*>(f->data));
    f->data = nullptr;
}

bool fieldIsStop(const Object*) {
    return true;
}

constexpr StateEntry IdleEntries[] = {{ButtonMessage, fieldPress}};
constexpr StateEntry EditingEntries[] = {{ButtonMessage, fieldPress}, {KeyMessage, fieldKey}};
// Indexed by the state: TextIdle takes presses, TextEditing takes keys as well.
constexpr StateRow FieldRows[] = {{IdleEntries, 1}, {EditingEntries, 2}};
constexpr ObjectClass TextBufferClass = {"Text buffer", drawField,    FieldRows,  2, 0, 0, 0,
                                         nullptr,       releaseSaved, fieldIsStop};

} // namespace

Object* TextBufferOpen(std::int16_t id, Object* parent, TextBufferRecord* record) {
    if (record->maxChars > TextFieldMaxChars) record->maxChars = TextFieldMaxChars;
    Object* f = nullptr;
    if (!ObjectOpen(parent, &TextBufferClass, TextIdle, &f, id, record)) return nullptr;
    const Rect c = ObjectClientRect(parent);
    const int width = record->promptWidth * 8 + record->entryWidth * 8 + 6;
    f->rect = {(std::int16_t)(c.x0 + 10), (std::int16_t)(c.y0 + 10), (std::int16_t)(c.x0 + 10 + width - 1),
               (std::int16_t)(c.y0 + 10 + FieldHeight - 1)};
    return f;
}

// count holds the flag: 1 keeps the entry open on presses elsewhere.
void keepEntryOnPressElsewhere(Object* field) {
    field->count = 1;
}
bool entryEndsOnPressElsewhere(const Object* field) {
    return field->count == 0;
}

bool isTextField(const Object* object) {
    return object && object->objectClass == &TextBufferClass;
}

void leaveTextEntry(Object* field) {
    if (field->state != TextEditing) return;
    stopEditing(field);
    ObjectDraw(field, DrawWhole);
}

void startTextEntry(Object* field) {
    beginEditing(field, (int)std::strlen(recordOf(field).buffer));
}

// Editing ends before the acceptance function is called, so that function finds the field idle,
// and a close during the call finds no copy in data to release.
bool completeTextEntry(Object* f) {
    if (f->state != TextEditing) return true;
    TextBufferRecord& r = recordOf(f);
    const std::uint32_t serial = f->serial;
    const std::int16_t caret = f->caret;
    auto* saved = static_cast<SavedText*>(f->data);
    f->data = nullptr; // kept for a refusal: Escape still gives back the original
    stopEditing(f);
    ObjectDraw(f, DrawWhole);
    const bool accepted = !r.accept || r.accept(r.buffer) != 0;
    // A field closed during the call is not touched again, even after a refusal. The copy is
    // released here because data no longer points to it.
    if (accepted || !objectStillOpen(f, serial)) {
        if (saved) savedTexts.release(saved);
        return accepted;
    }
    soundBell();
    f->data = saved;
    // Set directly, since beginEditing would save the refused text as the one Escape restores.
    // stopEditing zeroed scroll, so it is worked out again from the caret.
    f->state = TextEditing;
    f->caret = caret;
    scrollToCaret(f);
    setFocus(f);
    ObjectDraw(f, DrawWhole);
    return false;
}
