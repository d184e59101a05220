#include "platform/web/webBackend.h"

#include "toolkit/backend.h"
#include "toolkit/screenFit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <string>
#include <vector>

// The JavaScript half (webLibrary.js). Texts it returns are malloc'd and
// freed here; those marked async let the browser run until they return, and
// only the waits and the input polls call them (never present, which the
// fatal exit calls).
extern "C" {
void morvikWebInstall();
void morvikWebDraw(const std::uint8_t* rgba);
int morvikWebTake(std::int16_t* fields, double* arrived);
void morvikWebWait(double milliseconds); // async: until input, a command or a picked file arrives, or
                                         // that long has passed (0: no limit)
void morvikWebYield();                   // async: the browser's turn
void morvikWebBell();
char* morvikWebClipboard();
void morvikWebSetClipboard(const char* text);
int morvikWebPickFile(const char* pattern);
char* morvikWebTakePicked();
void morvikWebDownload(const char* path);
char* morvikWebMountStorage(const char* mountPoint); // async
void morvikWebSyncStorage();                         // async
char* morvikWebTakeCommand();
void morvikWebCommandDone(int status);
void morvikWebReport(const char* what, const char* text);
}

namespace {

// While a handler runs, the browser gets its turn this often: the page
// answers, paints the thinking window and takes in "move now".
constexpr double YieldMilliseconds = 25;
// Frames are drawn into the canvas at most this often; the last one always is,
// before the browser's turn.
constexpr double DrawMilliseconds = 15;

std::string takeText(char* text) {
    if (!text) return "";
    std::string s = text;
    std::free(text);
    return s;
}

bool storageChanged = false;
int (*commandRunner)(int argc, char** argv) = nullptr;

// A command from the page: its arguments one a line.
bool runPageCommand() {
    char* line = morvikWebTakeCommand();
    if (!line) return false;
    std::vector<char*> argv;
    for (char* p = line; p;) {
        argv.push_back(p);
        p = std::strchr(p, '\n');
        if (p) *p++ = '\0';
    }
    const int status = commandRunner ? commandRunner((int)argv.size(), argv.data()) : 127;
    std::fflush(stdout);
    std::fflush(stderr);
    std::free(line);
    morvikWebCommandDone(status);
    return true;
}

struct WebBackend final : Backend {
    std::uint8_t rgba[ScreenHeight * ScreenWidth * 4];
    bool framePending = false;
    double lastDraw = -1e9, lastTurn = 0;
    // The function that waits for the file the page's picker gives.
    std::int16_t (*pickedFunction)(const char* path) = nullptr;

    void draw() {
        morvikWebDraw(rgba);
        framePending = false;
        lastDraw = emscripten_get_now();
    }

    // The browser's turn, with the latest frame in the canvas.
    void giveTurn() {
        if (framePending) draw();
        morvikWebYield();
        lastTurn = emscripten_get_now();
    }

    void present(const Framebuffer& frame) override {
        std::uint8_t* out = rgba;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x, out += 4) {
                const std::uint8_t* c = StandardPalette[frame.pixels[y][x] & 15];
                out[0] = c[0], out[1] = c[1], out[2] = c[2], out[3] = 255;
            }
        framePending = true;
        if (emscripten_get_now() - lastDraw >= DrawMilliseconds) draw();
    }

    bool pollEvent(Event& e, std::uint32_t& arrived) override {
        if (emscripten_get_now() - lastTurn >= YieldMilliseconds) giveTurn();
        return take(e, arrived);
    }

    // Between events the program is idle: the storage is brought up to date,
    // and a picked file or a command of the page runs here.
    void waitEvent(Event& e, std::uint32_t& arrived) override { waitEventFor(e, arrived, 0); }

    bool waitEventFor(Event& e, std::uint32_t& arrived, std::uint32_t milliseconds) override {
        const double end = emscripten_get_now() + milliseconds;
        for (;;) {
            if (take(e, arrived)) return true;
            if (framePending) draw();
            if (storageChanged) {
                syncBrowserStorage();
                continue;
            }
            if (runPickedFile() || runPageCommand()) continue;
            const double left = end - emscripten_get_now();
            if (milliseconds > 0 && left <= 0) return false;
            morvikWebWait(milliseconds > 0 ? left : 0);
            lastTurn = emscripten_get_now();
        }
    }

    std::uint32_t inputTime() override { return (std::uint32_t)emscripten_get_now(); }

    void bell() override { morvikWebBell(); }

    // A frame of an animation: shown, then the browser's for that long.
    void pause(std::uint32_t milliseconds) override {
        if (framePending) draw();
        emscripten_sleep(milliseconds);
        lastTurn = emscripten_get_now();
    }

    bool clipboardText(std::string& text) override {
        char* t = morvikWebClipboard();
        if (!t) return false;
        text = takeText(t);
        return true;
    }

    bool setClipboardText(const std::string& text) override {
        morvikWebSetClipboard(text.c_str());
        return true;
    }

    bool pickFileToLoad(const char* pattern, std::int16_t (*function)(const char* path)) override {
        if (!morvikWebPickFile(pattern ? pattern : "*")) return false;
        pickedFunction = function;
        return true;
    }

    void fileSaved(const char* path) override {
        browserStorageChanged();
        morvikWebDownload(path);
    }

    bool runPickedFile() {
        const std::string path = takeText(morvikWebTakePicked());
        if (path.empty()) return false;
        std::int16_t (*function)(const char*) = pickedFunction;
        pickedFunction = nullptr;
        if (function) function(path.c_str());
        return true;
    }

    bool take(Event& e, std::uint32_t& arrived) {
        std::int16_t f[5];
        double at = 0;
        if (!morvikWebTake(f, &at)) return false;
        e = Event{f[0], f[1], f[2], f[3], f[4]};
        arrived = (std::uint32_t)at;
        return true;
    }
};

ScreenFit pageFit{};

} // namespace

// The page's screen fit, the desktop window's own (webLibrary.js calls
// these): where the frame goes in a page of that many device pixels (x, y,
// width, height, prescale, smooth), and the frame pixel under a device pixel
// (y * 640 + x), -1 outside the picture.
extern "C" EMSCRIPTEN_KEEPALIVE const int* morvikWebFit(int width, int height) {
    static int answer[6];
    pageFit = fitScreen(width, height);
    const int fields[6] = {pageFit.x,      pageFit.y,        pageFit.width,
                           pageFit.height, pageFit.prescale, pageFit.smooth};
    std::memcpy(answer, fields, sizeof answer);
    return answer;
}

extern "C" EMSCRIPTEN_KEEPALIVE int morvikWebPoint(int x, int y) {
    int fx = -1, fy = -1;
    return windowToScreen(pageFit, x, y, &fx, &fy) ? fy * ScreenWidth + fx : -1;
}

void useWebBackend() {
    static WebBackend backend;
    morvikWebInstall();
    backend.lastTurn = emscripten_get_now();
    setBackend(&backend);
}

bool mountBrowserStorage(const char* mountPoint, std::string* damaged) {
    // "ok" or "unavailable", then the lines.
    const std::string answer = takeText(morvikWebMountStorage(mountPoint));
    const std::size_t end = answer.find('\n');
    *damaged = end == std::string::npos ? "" : answer.substr(end + 1);
    return answer.compare(0, end, "ok") == 0;
}

void browserStorageChanged() {
    storageChanged = true;
}

void syncBrowserStorage() {
    if (!storageChanged) return;
    storageChanged = false;
    morvikWebSyncStorage();
}

void setPageCommandRunner(int (*run)(int argc, char** argv)) {
    commandRunner = run;
}

void reportToPage(const char* what, const char* text) {
    morvikWebReport(what, text);
}
