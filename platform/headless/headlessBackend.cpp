#include "platform/headless/headlessBackend.h"

#include "platform/clock.h"
#include "platform/headless/pngFile.h"

#include <cstdio>
#include <cstring>
#include <png.h>
#include <string>

namespace {

constexpr int QueueCapacity = 4096;

// An injected event and when it arrives: delay milliseconds after the event
// before it, or, afterIdle, after the program next waits for input.
struct Scripted {
    Event event;
    std::int64_t delay;
    bool afterIdle;
};

// The back end's time is the time spent waiting plus the seconds of the
// followed clock since it was attached: handlers take the time the search's
// clock says, and waiting for input jumps to the next event's arrival.
struct HeadlessBackend final : Backend {
    Scripted queue[QueueCapacity];
    int head = 0, count = 0;
    std::int64_t nextDelay = 0;
    bool nextAfterIdle = false;
    std::int64_t lastArrival = 0;
    std::int64_t waited = 0;
    const SteppingClock* clock = nullptr;
    std::int32_t clockBase = 0;
    Framebuffer frame{};
    int presents = 0, bells = 0, pauses = 0;

    std::int64_t now() const { return waited + (clock ? (std::int64_t)(clock->now - clockBase) * 1000 : 0); }

    void take(Event& e, std::uint32_t& arrived, std::int64_t at) {
        e = queue[head].event;
        arrived = (std::uint32_t)at;
        lastArrival = at;
        head = (head + 1) % QueueCapacity;
        --count;
    }

    void present(const Framebuffer& f) override {
        std::memcpy(&frame, &f, sizeof frame);
        ++presents;
    }
    // Without a followed clock handlers take no time, and nothing arrives
    // while one runs.
    bool pollEvent(Event& e, std::uint32_t& arrived) override {
        if (!clock || count == 0 || queue[head].afterIdle) return false;
        const std::int64_t at = lastArrival + queue[head].delay;
        if (at > now()) return false;
        take(e, arrived, at);
        return true;
    }
    void waitEvent(Event& e, std::uint32_t& arrived) override { waitEventFor(e, arrived, 0); }
    // A limited wait (milliseconds > 0) that ends before the next event
    // arrives lets that time pass; the empty queue ends the script at once.
    bool waitEventFor(Event& e, std::uint32_t& arrived, std::uint32_t milliseconds) override {
        if (count == 0) {
            e = Event{TerminateEvent, 0, 0, 0, 0};
            arrived = (std::uint32_t)now();
            return true;
        }
        // A player who waits for the program acts at least a millisecond after
        // it is ready: input stamped at a handler's very end came during it.
        const std::int64_t t = now();
        Scripted& next = queue[head];
        const std::int64_t at =
            next.afterIdle ? t + (next.delay > 0 ? next.delay : 1) : lastArrival + next.delay;
        if (milliseconds > 0 && at > t + milliseconds) {
            waited += milliseconds;
            // The player's pause after the program became ready goes on.
            if (next.afterIdle) {
                next.afterIdle = false;
                next.delay = at - lastArrival;
            }
            return false;
        }
        if (at > t) waited += at - t;
        take(e, arrived, at);
        return true;
    }
    std::uint32_t inputTime() override { return (std::uint32_t)now(); }
    void bell() override { ++bells; }
    void pause(std::uint32_t) override { ++pauses; }
    // The clipboard is a string of this process; empty holds nothing.
    std::string clipboard;
    bool clipboardText(std::string& text) override {
        if (clipboard.empty()) return false;
        text = clipboard;
        return true;
    }
    bool setClipboardText(const std::string& text) override {
        clipboard = text;
        return true;
    }
};

HeadlessBackend headless;

} // namespace

void useHeadlessBackend() {
    headless.head = headless.count = 0;
    headless.nextDelay = headless.lastArrival = headless.waited = 0;
    headless.nextAfterIdle = false;
    headless.clock = nullptr;
    headless.presents = headless.bells = headless.pauses = 0;
    headless.clipboard.clear();
    std::memset(&headless.frame, 0, sizeof headless.frame);
    setBackend(&headless);
}

void headlessPost(const Event& event) {
    if (headless.count == QueueCapacity) return;
    headless.queue[(headless.head + headless.count) % QueueCapacity] = {event, headless.nextDelay,
                                                                        headless.nextAfterIdle};
    ++headless.count;
    headless.nextDelay = 0;
    headless.nextAfterIdle = false;
}

void headlessAfter(int milliseconds) {
    headless.nextDelay += milliseconds;
}

void headlessAfterIdle(int milliseconds) {
    headless.nextDelay = milliseconds;
    headless.nextAfterIdle = true;
}

void headlessFollowClock(const SteppingClock* clock) {
    headless.waited = headless.now();
    headless.clock = clock;
    headless.clockBase = clock ? clock->now : 0;
}

std::int64_t headlessTime() {
    return headless.now();
}

void headlessMove(int x, int y) {
    headlessPost({PointerMoved, 0, (std::int16_t)x, (std::int16_t)y, 0});
}
void headlessPress(int x, int y) {
    headlessPost({ButtonDown, 0, (std::int16_t)x, (std::int16_t)y, 0});
}
void headlessRelease(int x, int y) {
    headlessPost({ButtonUp, 0, (std::int16_t)x, (std::int16_t)y, 0});
}

void headlessClick(int x, int y) {
    headlessMove(x, y);
    headlessPress(x, y);
    headlessRelease(x, y);
}

void headlessKey(std::int16_t key) {
    headlessPost({KeyPressed, 0, 0, 0, key});
}

void headlessWheel(int x, int y, std::int16_t direction) {
    headlessMove(x, y);
    headlessPost({WheelTurned, direction, (std::int16_t)x, (std::int16_t)y, 0});
}

void headlessType(const char* text) {
    for (const char* p = text; *p; ++p) headlessKey((std::int16_t)(unsigned char)*p);
}

void headlessCloseRequest() {
    headlessPost({CloseRequest, 0, 0, 0, 0});
}
int headlessQueued() {
    return headless.count;
}
const Framebuffer& headlessFrame() {
    return headless.frame;
}
int headlessPresentCount() {
    return headless.presents;
}
int headlessBellCount() {
    return headless.bells;
}
int headlessPauseCount() {
    return headless.pauses;
}

bool writePng(const Framebuffer& frame, const char* path) {
    return writePngFile(path, {ScreenWidth, ScreenHeight, &frame.pixels[0][0], StandardPalette, 16});
}

bool readPng(const char* path, Framebuffer& frame) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    bool ok = png_get_image_width(png, info) == ScreenWidth &&
              png_get_image_height(png, info) == ScreenHeight &&
              png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
    png_colorp palette = nullptr;
    int colors = 0;
    if (ok) ok = png_get_PLTE(png, info, &palette, &colors) && colors <= 16;
    // Map through the file's palette so any ordering of the 16 colours reads back.
    int indexOf[256];
    for (int& v : indexOf) v = -1;
    for (int i = 0; ok && i < colors; ++i)
        for (int c = 0; c < 16; ++c)
            if (palette[i].red == StandardPalette[c][0] && palette[i].green == StandardPalette[c][1] &&
                palette[i].blue == StandardPalette[c][2])
                indexOf[i] = c;
    for (int y = 0; ok && y < ScreenHeight; ++y) {
        png_read_row(png, frame.pixels[y], nullptr);
        for (int x = 0; x < ScreenWidth && ok; ++x) {
            ok = indexOf[frame.pixels[y][x]] >= 0;
            if (ok) frame.pixels[y][x] = (std::uint8_t)indexOf[frame.pixels[y][x]];
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}
