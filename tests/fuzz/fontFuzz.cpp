// Font files: the bytes as a font file image, and again under a well-formed
// header (the first byte picks the height) so that the glyphs are read too.
// A decoded font must keep its fields in range and draw every code, wrapped
// over the whole screen and past its edges, inside the framebuffer.
#include "toolkit/draw.h"
#include "toolkit/font.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

Font font;

void drawEveryCode(const Font& f) {
    resetDrawState();
    drawState.font = &f;
    char text[256];
    for (int c = 1; c < 256; ++c) text[c - 1] = (char)c;
    text[255] = '\0';
    TextDraw({0, 0, ScreenWidth - 1, ScreenHeight - 1}, text);
    setDrawArea({-5, -5}, ScreenRect);
    TextDraw({ScreenWidth - 20, ScreenHeight - 10, ScreenWidth + 40, ScreenHeight + 40}, text);
    drawState.font = nullptr;
}

void decodeAndDraw(const std::uint8_t* data, std::size_t size) {
    if (!decodeFont(data, size, "NORMAL.FNT", font)) return;
    if (font.width != 8 || font.height < 1 || font.height > FontMaxHeight) std::abort();
    if (std::strcmp(font.name, "NORMAL.FNT") != 0) std::abort();
    drawEveryCode(font);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decodeAndDraw(data, size);
    if (size == 0) return 0;
    const int height = 1 + data[0] % FontMaxHeight;
    std::vector<std::uint8_t> image((std::size_t)(FontHeaderSize + FontGlyphs * height), 0);
    std::memcpy(image.data(), FontMagic, 4);
    image[4] = FontVersion;
    image[5] = 8;
    image[6] = (std::uint8_t)height;
    std::memcpy(image.data() + FontHeaderSize, data + 1, std::min(size - 1, image.size() - FontHeaderSize));
    decodeAndDraw(image.data(), image.size());
    return 0;
}
