/*
 * Runs switches that stand alone or form a group in which picking one turns the last one off. A
 * lone switch has null data and toggles its own flag; a grouped one points to the shared group
 * record, whose index names the switch that is on. Mouse and keyboard changes both go through
 * switchPress, which keeps the flags and that index in step, redraws, and then calls the function.
 */
#include "toolkit/switchGroup.h"

#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"

#include <cstring>

namespace {

constexpr std::int16_t BoxSize = 20;

std::int16_t drawSwitch(Object* s, void* record) {
    const auto* r = static_cast<const SwitchRecord*>(record);
    const std::int16_t w = (std::int16_t)(s->rect.x1 - s->rect.x0),
                       h = (std::int16_t)(s->rect.y1 - s->rect.y0);
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    // A text face 16 rows high has h = 15, so its text starts at row 1. The box face below does
    // not use this: its text is aligned to the box, not to the object's height.
    const std::int16_t textTop = (std::int16_t)((h + 1 - 14) / 2);
    if (r->face == SwitchTextFace) {
        FillColorSet(r->flag ? 1 : 15);
        BarDraw({0, 0, w, h});
        TextColorSet(r->flag ? 15 : 0);
        if (r->text) TextDraw({4, textTop, w, h}, r->text);
        // The keyboard's mark: a dotted frame round the face.
        if (showsKeyFocus(s)) {
            LineColorSet(r->flag ? 15 : 0);
            LineStyleSet((std::int16_t)0xAAAA);
            drawFrame({1, 1, (std::int16_t)(w - 1), (std::int16_t)(h - 1)});
        }
        return 1;
    }
    // The last pixel of the box, 19. The white face covers 1 to 18, the dotted ring lies at 2 and
    // 17, and the mark fills 5 to 14, so the three never overlap at their edges.
    const std::int16_t b = BoxSize - 1;
    FillColorSet(0);
    BarDraw({0, 0, b, b});
    FillColorSet(15);
    BarDraw({1, 1, (std::int16_t)(b - 1), (std::int16_t)(b - 1)});
    if (r->flag) {
        FillColorSet(0);
        BarDraw({5, 5, (std::int16_t)(b - 5), (std::int16_t)(b - 5)});
    }
    // The keyboard's mark: a dotted ring between the frame and the fill.
    if (showsKeyFocus(s)) {
        LineColorSet(0);
        LineStyleSet((std::int16_t)0xAAAA);
        drawFrame({2, 2, (std::int16_t)(b - 2), (std::int16_t)(b - 2)});
    }
    if (r->text) {
        TextColorSet(0);
        TextDraw({(std::int16_t)(BoxSize + 6), (std::int16_t)((BoxSize - 14) / 2), w, h}, r->text);
    }
    return 1;
}

std::int16_t switchPress(Object* s, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    auto* r = static_cast<SwitchRecord*>(s->record);
    auto* group = static_cast<SwitchGroupRecord*>(s->data);
    if (!group) {
        // The flag is changed and drawn before the function runs, so the function sees the new
        // state. It receives the new value and then the old one.
        r->flag = r->flag ? 0 : 1;
        ObjectDraw(s, DrawWhole);
        if (r->function) r->function(r->flag, (std::int16_t)(r->flag ? 0 : 1), r->argument);
        return HandledEvent;
    }
    const std::int16_t now = s->index, old = group->index;
    // Picking the switch that is already on does nothing and calls nothing; a group cannot be
    // switched off by a press.
    if (now == old) return HandledEvent;
    // The range test lets a group start with no switch on, for example with index -1.
    if (old >= 0 && old < group->count) group->switches[old].flag = 0;
    r->flag = 1;
    group->index = now;
    // The previous switch is found by id, which works because SwitchGroupOpen numbers the switches
    // from firstId in array order.
    if (Object* previous = findChild(s->parent, (std::int16_t)(group->firstId + old)))
        ObjectDraw(previous, DrawWhole);
    ObjectDraw(s, DrawWhole);
    // Called last, with the flags, the index and the screen already up to date; s is not read
    // afterwards.
    if (group->function) group->function(now, old, group->argument);
    return HandledEvent;
}

// The group's switch before (step -1) or after (1) this one on the screen:
// top to bottom, then left to right, whatever their ids.
Object* neighbour(Object* s, int step) {
    const auto* group = static_cast<SwitchGroupRecord*>(s->data);
    Object* best = nullptr;
    // Orders by top edge, then by left edge. With switches at (10, 10), (80, 10) and (10, 35),
    // Down or Right from the first goes to the second, then to the third.
    const auto before = [](const Object* a, const Object* b) {
        return a->rect.y0 != b->rect.y0 ? a->rect.y0 < b->rect.y0 : a->rect.x0 < b->rect.x0;
    };
    for (Object* c = s->parent->firstChild; c; c = c->next) {
        // The data pointer tells this group's switches from those of another group in the same
        // window.
        if (c == s || c->data != group || c->objectClass != s->objectClass) continue;
        const bool beyond = step > 0 ? before(s, c) : before(c, s);
        // Keeps the closest candidate: the earliest of those after s, or the latest of those
        // before it.
        if (beyond && (!best || (step > 0 ? before(c, best) : before(best, c)))) best = c;
    }
    return best;
}

// Space picks the switch; the arrows pick its neighbour in the group.
std::int16_t switchKey(Object* s, const Event* e) {
    // A made-up press sends the keys down the same path as the mouse. The zero coordinates do no
    // harm, as switchPress reads only the subcode.
    const Event press = {ButtonMessage, ButtonPress, 0, 0, 0};
    if (e->key == ' ') return switchPress(s, &press);
    const int step = e->key == KeyUp || e->key == KeyLeft      ? -1
                     : e->key == KeyDown || e->key == KeyRight ? 1
                                                               : 0;
    if (!step || !s->data) return IgnoredEvent;
    if (Object* next = neighbour(s, step)) {
        // The focus moves first, because the press ends in the group's function.
        moveKeyFocus(next);
        switchPress(next, &press);
    }
    // At either end of the group the arrow is still handled: it neither wraps round nor passes to
    // anyone else.
    return HandledEvent;
}

// A group is one stop: the switch that is on.
bool switchIsStop(const Object* s) {
    const auto* group = static_cast<const SwitchGroupRecord*>(s->data);
    // The stop follows the index, so Tab returns to the current choice and the arrows reach the
    // rest.
    return !group || s->index == group->index;
}

constexpr StateEntry SwitchEntries[] = {{ButtonMessage, switchPress}, {KeyMessage, switchKey}};
constexpr StateRow SwitchRows[] = {{SwitchEntries, 2}};
constexpr ObjectClass SwitchClass = {"Switch", drawSwitch, SwitchRows, 1,       0,
                                     0,        0,          nullptr,    nullptr, switchIsStop};

Object* openSwitch(std::int16_t id, Object* parent, SwitchRecord* record, int row) {
    Object* s = nullptr;
    if (!ObjectOpen(parent, &SwitchClass, 0, &s, id, record)) return nullptr;
    const Rect c = ObjectClientRect(parent);
    const int textWidth = record->text ? (int)std::strlen(record->text) * 8 : 0;
    // A text of 4 characters makes a text face 32 + 8 = 40 pixels wide, or a box switch 20 + 32 +
    // 6 = 58.
    const int width =
        record->face == SwitchTextFace ? textWidth + 8 : BoxSize + (textWidth ? textWidth + 6 : 0);
    const int height = record->face == SwitchTextFace ? 16 : BoxSize;
    // Rows are stacked 5 pixels apart: box switches start 10, 35 and 60 pixels below the client
    // top.
    const int top = c.y0 + 10 + row * (height + 5);
    s->rect = {(std::int16_t)(c.x0 + 10), (std::int16_t)top, (std::int16_t)(c.x0 + 10 + width - 1),
               (std::int16_t)(top + height - 1)};
    return s;
}

} // namespace

Object* SwitchOpen(std::int16_t id, Object* parent, SwitchRecord* record) {
    // data stays null from ObjectOpen, which is what makes the switch toggle alone.
    return openSwitch(id, parent, record, 0);
}

bool SwitchGroupOpen(Object* parent, SwitchGroupRecord* group) {
    for (std::int16_t i = 0; i < group->count; ++i) {
        Object* s = openSwitch((std::int16_t)(group->firstId + i), parent, &group->switches[i], i);
        // Switches opened before the pool ran out stay children of the parent and are freed with
        // it.
        if (!s) return false;
        s->data = group;
        s->index = i;
        // The flags are set from the group's index, whatever the caller put in them, so at most
        // one starts on.
        group->switches[i].flag = i == group->index ? 1 : 0;
    }
    return true;
}
