// iconTool: the program's icon, the white knight's board picture on its dark
// square framed by the grid lines, resampled to SIZE x SIZE pixels and
// written as an RGB PNG:
//   iconTool SIZE OUT.png
// Each output pixel averages 8 x 8 samples of the picture, so small icons
// are smoothed and large ones stay sharp with soft stair edges. The bits are
// the ones the board draws (ui/piecePictures), rendered earlier in the build.
// Exit status 1, with a reason, when the size is bad or the file cannot be
// written.
#include "platform/headless/pngFile.h"
#include "ui/piecePictures.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    char* end = nullptr;
    const long size = argc == 3 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 3 || *end != '\0' || size < 8 || size > 1024) {
        std::fprintf(stderr, "usage: iconTool SIZE OUT.png   (SIZE 8 to 1024)\n");
        return 1;
    }
    std::vector<std::uint8_t> rgb((std::size_t)size * size * 3);
    renderKnightIcon((int)size, 3, rgb.data());
    if (!writePngFile(argv[2], {(int)size, (int)size, rgb.data()})) {
        std::fprintf(stderr, "iconTool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
