// Golden screenshots of the gallery, compared pixel for pixel. To accept a
// new look on purpose: MORVIK_UPDATE_GOLDEN=1 build/<dir>/bin/galleryTests
// --gtest_filter='GallerySnapshot*' rewrites tests/golden/gallery-*.png.
#include "tests/toolkit/toolkitFixture.h"

#include "gallery/gallery.h"
#include "tests/support/golden.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class GallerySnapshot : public ToolkitTest, public ::testing::WithParamInterface<const char*> {};

// The selector shows the end of its directory's path: a fixed folder name
// under a fresh temporary directory keeps the picture the same everywhere.
std::string makeSelectorDirectory() {
    char dir[] = "/tmp/morvik-golden-XXXXXX";
    if (!mkdtemp(dir)) return "";
    std::string path = std::string(dir) + "/saved-games-for-the-golden-pictures-of-the-gallery";
    mkdir(path.c_str(), 0700);
    mkdir((path + "/openings").c_str(), 0700);
    for (const char* name : {"endgame.gam", "MATE.GAM", "notes.txt", "Sicilian.gam"})
        std::fclose(std::fopen((path + "/" + name).c_str(), "w"));
    return path;
}

TEST_P(GallerySnapshot, MatchesTheGoldenPicture) {
    const std::string scene = GetParam();
    char oldDirectory[PATH_MAX];
    ASSERT_NE(getcwd(oldDirectory, sizeof oldDirectory), nullptr);
    std::string selectorDirectory;
    if (scene == "files") {
        selectorDirectory = makeSelectorDirectory();
        ASSERT_EQ(chdir(selectorDirectory.c_str()), 0);
    }
    openGallery();
    ASSERT_TRUE(runGalleryScene(scene.c_str()));
    if (!selectorDirectory.empty()) {
        EXPECT_EQ(chdir(oldDirectory), 0);
        std::system(("rm -rf '" + selectorDirectory.substr(0, selectorDirectory.rfind('/')) + "'").c_str());
    }
    expectScreenMatchesGolden("gallery-" + scene);
}

INSTANTIATE_TEST_SUITE_P(Gallery, GallerySnapshot,
                         ::testing::Values("start", "menu", "dialog", "info", "ok", "yesno", "files"),
                         [](const ::testing::TestParamInfo<const char*>& scene) {
                             return std::string(scene.param);
                         });

} // namespace
