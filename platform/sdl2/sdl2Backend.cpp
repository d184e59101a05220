#include "platform/sdl2/sdl2Backend.h"

#include "platform/clock.h"
#include "toolkit/backend.h"
#include "toolkit/screenFit.h"

#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int StartScale = 2; // 1280 x 700 where the desktop holds it
constexpr int QueueCapacity = 512;
// While a handler runs, the window system is answered this often.
constexpr Uint32 PumpMilliseconds = 50;
constexpr int ToneRate = 22050, ToneHertz = 880, ToneMilliseconds = 120;

struct Queued {
    Event event;
    Uint32 time;
};

struct Sdl2Backend final : Backend {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::uint32_t argb[ScreenHeight * ScreenWidth];
    // A size that is no whole multiple: the frame pre-scaled pixel for pixel
    // by `prescale`, which the renderer brings down smoothly.
    SDL_Texture* scaled = nullptr;
    int prescale = 0;
    bool scaledFresh = false;
    std::vector<std::uint32_t> scaledPixels;
    // Alt pressed with nothing else since: its release opens the menu bar.
    bool altAlone = false;
    // Alt+letter gives a key and, on some systems, the letter as text too.
    bool dropNextText = false;
    Queued queue[QueueCapacity];
    int head = 0, count = 0;
    bool closeQueued = false; // one close request waits at a time
    Uint32 lastPump = 0;
    SDL_AudioDeviceID audio = 0;
    bool audioTried = false;
    std::atomic<int> toneLeft{0};

    void present(const Framebuffer& frame) override {
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                const std::uint8_t* c = StandardPalette[frame.pixels[y][x] & 15];
                argb[y * ScreenWidth + x] =
                    0xFF000000u | (std::uint32_t)c[0] << 16 | (std::uint32_t)c[1] << 8 | c[2];
            }
        SDL_UpdateTexture(texture, nullptr, argb, ScreenWidth * 4);
        scaledFresh = false;
        render();
        pump();
    }

    void pause(std::uint32_t milliseconds) override {
        const Uint32 end = SDL_GetTicks() + milliseconds;
        for (;;) {
            pump();
            const Sint32 left = (Sint32)(end - SDL_GetTicks());
            if (left <= 0) return;
            SDL_Delay(left < 10 ? (Uint32)left : 10);
        }
    }

    // Called often during a search: the window system is asked at most every
    // PumpMilliseconds.
    bool pollEvent(Event& e, Uint32& arrived) override {
        if (SDL_GetTicks() - lastPump >= PumpMilliseconds) pump();
        return take(e, arrived);
    }

    void waitEvent(Event& e, Uint32& arrived) override {
        pump();
        for (;;) {
            if (take(e, arrived)) return;
            SDL_Event s;
            if (SDL_WaitEventTimeout(&s, 500)) accept(s);
        }
    }

    bool waitEventFor(Event& e, Uint32& arrived, std::uint32_t milliseconds) override {
        const Uint32 end = SDL_GetTicks() + milliseconds;
        pump();
        for (;;) {
            if (take(e, arrived)) return true;
            const Sint32 left = (Sint32)(end - SDL_GetTicks());
            if (left <= 0) return false;
            SDL_Event s;
            if (SDL_WaitEventTimeout(&s, left < 500 ? (int)left : 500)) accept(s);
        }
    }

    Uint32 inputTime() override {
        pump();
        return SDL_GetTicks();
    }

    void bell() override {
        if (openAudio()) toneLeft = ToneRate * ToneMilliseconds / 1000;
    }

    bool openAudio();
    bool openAudioDevice();
    bool clipboardText(std::string& text) override {
        if (!SDL_HasClipboardText()) return false;
        char* t = SDL_GetClipboardText();
        if (!t) return false;
        text = t;
        SDL_free(t);
        return true;
    }

    bool setClipboardText(const std::string& text) override {
        return SDL_SetClipboardText(text.c_str()) == 0;
    }

    ScreenFit fit() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return fitScreen(w, h);
    }

    // The frame pre-scaled by a whole number, for the smooth last step; false
    // when the texture cannot be made (the picture is then scaled directly).
    bool prepareScaled(int scale) {
        if (scale != prescale || !scaled) {
            if (scaled) SDL_DestroyTexture(scaled);
            scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       ScreenWidth * scale, ScreenHeight * scale);
            prescale = scaled ? scale : 0;
            scaledFresh = false;
            if (!scaled) return false;
            SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
        }
        if (scaledFresh) return true;
        const int width = ScreenWidth * scale;
        scaledPixels.resize((std::size_t)width * ScreenHeight * scale);
        for (int y = 0; y < ScreenHeight; ++y) {
            std::uint32_t* row = &scaledPixels[(std::size_t)y * scale * width];
            for (int x = 0; x < ScreenWidth; ++x)
                for (int k = 0; k < scale; ++k) row[x * scale + k] = argb[y * ScreenWidth + x];
            for (int k = 1; k < scale; ++k)
                std::memcpy(row + (std::size_t)k * width, row, (std::size_t)width * 4);
        }
        SDL_UpdateTexture(scaled, nullptr, scaledPixels.data(), width * 4);
        scaledFresh = true;
        return true;
    }

    void render() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const ScreenFit f = fit();
        const SDL_Rect r = {f.x, f.y, f.width, f.height};
        if (f.width > 0) {
            SDL_Texture* source = f.smooth && prepareScaled(f.prescale) ? scaled : texture;
            SDL_RenderCopy(renderer, source, nullptr, &r);
        }
        SDL_RenderPresent(renderer);
    }

    // The window's size before full screen, given back to it afterwards.
    int windowedWidth = 0, windowedHeight = 0;
    void toggleFullScreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!full) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (full && windowedWidth > 0) SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        render();
    }

    // A full queue drops the newest, but a close request takes the last place.
    void push(const Event& e, Uint32 time) {
        if (count == QueueCapacity) {
            if (e.code == CloseRequest) queue[(head + count - 1) % QueueCapacity] = {e, time};
            return;
        }
        queue[(head + count) % QueueCapacity] = {e, time};
        ++count;
    }

    Event pointerEvent(std::int16_t code, int wx, int wy) const {
        // Window pixels to frame pixels; the letterbox is outside the screen.
        int ow = 0, oh = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        SDL_GetWindowSize(window, &ww, &wh);
        if (ww > 0 && wh > 0) wx = wx * ow / ww, wy = wy * oh / wh;
        int x = -1, y = -1;
        windowToScreen(fitScreen(ow, oh), wx, wy, &x, &y);
        return Event{code, 0, (std::int16_t)x, (std::int16_t)y, 0};
    }

    void pushKey(std::int16_t key, Uint32 time) { push(Event{KeyPressed, 0, 0, 0, key}, time); }

    // The close button gives a window event and a quit event: one request.
    void pushClose(Uint32 time) {
        if (closeQueued) return;
        closeQueued = true;
        push(Event{CloseRequest, 0, 0, 0, 0}, time);
    }

    void accept(const SDL_Event& s) {
        switch (s.type) {
        case SDL_QUIT: pushClose(s.quit.timestamp); break;
        case SDL_WINDOWEVENT:
            if (s.window.event == SDL_WINDOWEVENT_CLOSE) pushClose(s.window.timestamp);
            if (s.window.event == SDL_WINDOWEVENT_EXPOSED || s.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                render();
            if (s.window.event == SDL_WINDOWEVENT_LEAVE)
                push(Event{PointerMoved, 0, -1, -1, 0}, s.window.timestamp);
            break;
        case SDL_MOUSEMOTION:
            push(pointerEvent(PointerMoved, s.motion.x, s.motion.y), s.motion.timestamp);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            altAlone = false;
            if (s.button.button == SDL_BUTTON_LEFT)
                push(pointerEvent(s.type == SDL_MOUSEBUTTONDOWN ? ButtonDown : ButtonUp, s.button.x,
                                  s.button.y),
                     s.button.timestamp);
            break;
        case SDL_MOUSEWHEEL:
            if (s.wheel.y != 0) {
                int wy = s.wheel.y;
                if (s.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) wy = -wy;
                push(Event{WheelTurned, wy > 0 ? WheelUp : WheelDown, 0, 0, 0}, s.wheel.timestamp);
            }
            break;
        case SDL_TEXTINPUT: {
            if (dropNextText) {
                dropNextText = false;
                break;
            }
            // UTF-8 to Latin-1; other characters cannot be typed.
            const auto* p = reinterpret_cast<const unsigned char*>(s.text.text);
            while (*p) {
                int cp = *p++;
                if (cp >= 0xC0 && cp < 0xE0 && (*p & 0xC0) == 0x80)
                    cp = (cp & 0x1F) << 6 | (*p++ & 0x3F);
                else if (cp >= 0x80) {
                    while ((*p & 0xC0) == 0x80) ++p;
                    continue;
                }
                if (cp >= 32 && cp < 256 && cp != 127) pushKey((std::int16_t)cp, s.text.timestamp);
            }
            break;
        }
        case SDL_KEYUP:
            if ((s.key.keysym.sym == SDLK_LALT || s.key.keysym.sym == SDLK_RALT) && altAlone)
                pushKey(KeyMenu, s.key.timestamp);
            altAlone = false;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = s.key.keysym.sym;
            const Uint16 mod = s.key.keysym.mod;
            dropNextText = false;
            if (sym == SDLK_LALT || sym == SDLK_RALT) {
                altAlone = !s.key.repeat || altAlone;
                break;
            }
            altAlone = false;
            if (sym == SDLK_F11) {
                if (!s.key.repeat) toggleFullScreen();
                break;
            }
            // Alt with a letter opens a menu, and types nothing.
            if ((mod & KMOD_ALT) && !(mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) {
                dropNextText = true;
                pushKey(keyWithAlt((char)('a' + (sym - SDLK_a))), s.key.timestamp);
                break;
            }
            std::int16_t key = 0;
            switch (sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER: key = KeyEnter; break;
            case SDLK_BACKSPACE: key = KeyBackspace; break;
            case SDLK_ESCAPE: key = KeyEscape; break;
            case SDLK_TAB: key = (mod & KMOD_SHIFT) ? KeyBackTab : KeyTab; break;
            case SDLK_F10: key = KeyF10; break;
            case SDLK_LEFT: key = KeyLeft; break;
            case SDLK_RIGHT: key = KeyRight; break;
            case SDLK_UP: key = KeyUp; break;
            case SDLK_DOWN: key = KeyDown; break;
            case SDLK_HOME: key = KeyHome; break;
            case SDLK_END: key = KeyEnd; break;
            case SDLK_DELETE: key = KeyDelete; break;
            case SDLK_PAGEUP: key = KeyPageUp; break;
            case SDLK_PAGEDOWN: key = KeyPageDown; break;
            default:
                // Ctrl with a letter: its control code (no text input comes with it).
                if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z)
                    key = (std::int16_t)(sym - SDLK_a + 1);
                break;
            }
            if (key) pushKey(key, s.key.timestamp);
            break;
        }
        default: break;
        }
    }

    // Answers the window system: everything waiting is taken in.
    void pump() {
        lastPump = SDL_GetTicks();
        SDL_Event s;
        while (SDL_PollEvent(&s)) accept(s);
    }

    // Every event in arrival order; what the program makes of input that came
    // while it was busy is the event loop's rule.
    bool take(Event& e, Uint32& arrived) {
        if (count == 0) return false;
        e = queue[head].event;
        arrived = queue[head].time;
        head = (head + 1) % QueueCapacity;
        --count;
        if (e.code == CloseRequest) closeQueued = false;
        return true;
    }
};

Sdl2Backend* sdl = nullptr;

void toneCallback(void* user, Uint8* stream, int length) {
    auto* b = static_cast<Sdl2Backend*>(user);
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int samples = length / 2;
    static int phase = 0;
    for (int i = 0; i < samples; ++i) {
        const int left = b->toneLeft.load();
        if (left > 0) {
            b->toneLeft = left - 1;
            phase = (phase + 1) % (ToneRate / ToneHertz);
            out[i] = (Sint16)(phase < ToneRate / ToneHertz / 2 ? 2500 : -2500);
        } else {
            out[i] = 0;
        }
    }
}

// The sound device is opened when the bell first rings, so that a game that
// never rings loads no sound server. No audio device is no error: the bell is
// silent then.
bool Sdl2Backend::openAudio() {
    if (audioTried) return audio != 0;
    audioTried = true;
    // The sound libraries tell the terminal when they find no device; a game
    // without sound says nothing, so their standard error goes nowhere here.
    std::fflush(stderr);
    const int saved = dup(2), nowhere = open("/dev/null", O_WRONLY);
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, 2);
    const bool opened = openAudioDevice();
    std::fflush(stderr);
    if (saved >= 0 && nowhere >= 0) dup2(saved, 2);
    if (saved >= 0) close(saved);
    if (nowhere >= 0) close(nowhere);
    return opened;
}

bool Sdl2Backend::openAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = ToneRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = toneCallback;
    want.userdata = this;
    audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio) SDL_PauseAudioDevice(audio, 0);
    return audio != 0;
}

// The search reads the clock often and presents seldom: reading it lets the
// window answer the system even then.
std::int32_t pumpingClock(void*) {
    if (sdl && SDL_GetTicks() - sdl->lastPump >= PumpMilliseconds) sdl->pump();
    return (std::int32_t)std::time(nullptr);
}

} // namespace

bool useSdl2Backend(const char* title, const std::uint8_t* iconRgba, int iconSize) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // A 640 x 350 picture needs no 3-D driver: the software renderer scales it
    // into the window's own surface, and no OpenGL library is loaded to find
    // out whether one would be faster.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "morvik: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    static Sdl2Backend backend;
    Sdl2Backend& b = backend;
    // 1280 x 700, or the largest whole multiple that the desktop holds.
    SDL_Rect desk = {0, 0, ScreenWidth * StartScale, ScreenHeight * StartScale};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0)
        desk = {0, 0, ScreenWidth * StartScale, ScreenHeight * StartScale};
    const int scale = wholeScaleWithin(desk.w, desk.h, StartScale);
    b.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                                ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (b.window && iconRgba && iconSize > 0) {
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(iconRgba), iconSize, iconSize, 32,
                                               iconSize * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(b.window, icon);
            SDL_FreeSurface(icon);
        }
    }
    if (b.window) b.renderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_SOFTWARE);
    if (b.renderer)
        b.texture = SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      ScreenWidth, ScreenHeight);
    if (!b.texture) {
        std::fprintf(stderr, "morvik: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(b.window, ScreenWidth / 2, ScreenHeight / 2);
    SDL_StartTextInput();
    sdl = &b;
    setClockSource(pumpingClock, nullptr);
    setBackend(&b);
    return true;
}
