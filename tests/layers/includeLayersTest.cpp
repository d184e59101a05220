// Every #include "..." of the program's folders goes down the layers or
// stays in its folder: core < rules < eval < search < learn < game < ui, the
// files and the clock just above core, the toolkit on core alone and used
// by ui/ alone (game/ reaches the screen only through its display hooks,
// which ui/ installs), the back ends on toolkit/backend.h and its screen fit
// alone, and the programs (app, gallery, the asset tools, the browser page
// in web/) on top. Between search and learn the way is one: the search calls
// the learning files through the interface it declares
// (search/learningFiles.h) and hands them what they need, and learn sees of
// the search that interface, the record layout and the keys alone, never its
// tables or its state. The few includes the design names as hooks are listed
// here with their reason; any other include that goes up fails with its line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    const char* folder;
    std::vector<std::string> mayInclude; // folders, or single headers
};

// The folders the program is built from, each with what it may use besides
// itself. A header named whole ("toolkit/backend.h") stands for itself only.
const std::vector<Layer> Layers = {
    {"core", {}},
    {"platform", {"core"}},
    {"rules", {"core"}},
    {"eval", {"core", "rules"}},
    {"search", {"core", "platform", "rules", "eval"}},
    {"learn",
     {"core", "platform", "rules", "eval", "search/cacheRecord.h", "search/hashKey.h",
      "search/learningFiles.h"}},
    {"game", {"core", "platform", "rules", "eval", "search", "learn"}},
    {"ui", {"core", "platform", "rules", "eval", "search", "learn", "game", "toolkit"}},
    {"toolkit", {"core"}},
    {"platform/headless", {"toolkit/backend.h", "toolkit/screenFit.h"}},
    {"platform/sdl2", {"toolkit/backend.h", "toolkit/screenFit.h"}},
    {"platform/web", {"toolkit/backend.h", "toolkit/screenFit.h"}},
    {"app", {"*"}},
    {"web", {"*"}},
    {"gallery", {"*"}},
    {"assets", {"*"}},
};

struct Hook {
    const char* includer;
    const char* included;
    const char* reason;
};

const std::regex QuotedInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");

const Hook Hooks[] = {
    {"platform/sdl2/sdl2Backend.cpp", "platform/clock.h",
     "the window is answered from the clock seam while the program is busy"},
    {"platform/headless/headlessBackend.cpp", "platform/clock.h",
     "scripted input follows the tests' stepping clock, so handlers take the search's time"},
};

bool within(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The layer a file belongs to: the longest folder of the table holding it.
const Layer* layerOf(const std::string& path) {
    const Layer* best = nullptr;
    for (const Layer& layer : Layers)
        if (within(path, layer.folder) &&
            (!best || std::string(layer.folder).size() > std::string(best->folder).size()))
            best = &layer;
    return best;
}

bool isHook(const std::string& includer, const std::string& included) {
    return std::any_of(std::begin(Hooks), std::end(Hooks),
                       [&](const Hook& h) { return includer == h.includer && included == h.included; });
}

// Whether a file of the tree (path from the top) may include that header.
bool mayInclude(const std::string& includer, const std::string& included) {
    const Layer* own = layerOf(includer);
    if (!own) return true; // tests, bench: anything
    if (layerOf(included) == own) return true;
    if (isHook(includer, included)) return true;
    for (const std::string& allowed : own->mayInclude) {
        if (allowed == "*" || allowed == included) return true;
        // A folder: its own files, not those of a deeper layer inside it.
        if (within(included, allowed) &&
            std::string(layerOf(included) ? layerOf(included)->folder : "") == allowed)
            return true;
    }
    return false;
}

TEST(IncludeLayers, TheRuleTellsDownFromUp) {
    struct Case {
        const char* includer;
        const char* included;
        bool allowed;
    };
    const Case cases[] = {
        {"search/alphaBeta.cpp", "rules/position.h", true},
        {"search/alphaBeta.cpp", "search/cacheTable.h", true},
        {"rules/moveGen.cpp", "search/hashKey.h", false},
        {"game/controller.cpp", "ui/boardWindow.h", false},
        {"game/controller.cpp", "toolkit/window.h", false},
        {"learn/merge.cpp", "toolkit/window.h", false},
        {"ui/gameWindows.cpp", "toolkit/window.h", true},
        {"search/deepen.cpp", "toolkit/window.h", false},
        {"search/deepen.cpp", "learn/ltmFiles.h", false},
        {"learn/ltmFiles.cpp", "search/learningFiles.h", true},
        {"learn/ltmFiles.cpp", "search/cacheTable.h", false},
        {"learn/merge.cpp", "search/searchState.h", false},
        {"toolkit/window.cpp", "platform/clock.h", false},
        {"toolkit/window.cpp", "platform/headless/headlessBackend.h", false},
        {"platform/files.cpp", "rules/position.h", false},
        {"platform/sdl2/sdl2Backend.cpp", "toolkit/backend.h", true},
        {"platform/sdl2/sdl2Backend.cpp", "toolkit/window.h", false},
        {"platform/headless/headlessBackend.cpp", "platform/files.h", false},
        {"platform/sdl2/sdl2Backend.cpp", "platform/clock.h", true},
        {"platform/web/webBackend.cpp", "platform/files.h", false},
        {"web/webMain.cpp", "platform/web/webBackend.h", true},
        {"ui/menus.cpp", "platform/sdl2/sdl2Backend.h", false},
        {"ui/menus.cpp", "gallery/gallery.h", false},
        {"core/settings.cpp", "rules/position.h", false},
        {"app/main.cpp", "platform/sdl2/sdl2Backend.h", true},
        {"app/modes/uci.cpp", "search/deepen.h", true},
        {"gallery/gallery.cpp", "platform/headless/headlessBackend.h", true},
        {"tests/ui/menusTest.cpp", "ui/menus.h", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayInclude(c.includer, c.included), c.allowed) << c.includer << " -> " << c.included;
}

TEST(IncludeLayers, NoIncludeOfTheTreeGoesUpALayer) {
    const fs::path top = MORVIK_SOURCE_DIR;
    std::vector<std::string> upward;
    int files = 0, includes = 0;
    for (const Layer& layer : Layers) {
        if (std::string(layer.folder).find('/') != std::string::npos) continue; // walked with its parent
        ASSERT_TRUE(fs::is_directory(top / layer.folder)) << layer.folder;
        for (const auto& entry : fs::recursive_directory_iterator(top / layer.folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string path = fs::relative(entry.path(), top).generic_string();
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, QuotedInclude)) continue;
                const std::string included = match[1];
                ++includes;
                if (!mayInclude(path, included))
                    upward.push_back(path + ":" + std::to_string(number) + ": " + included);
            }
        }
    }
    // The walk really read the tree.
    EXPECT_GT(files, 100);
    EXPECT_GT(includes, 300);
    std::string list;
    for (const std::string& u : upward) list += "\n  " + u;
    EXPECT_TRUE(upward.empty()) << "includes that go up a layer:" << list;
}

// The search, the move generator and the evaluation dispatch by plain calls
// and function pointers: no virtual function and no std::function in their
// code (comments aside). Their allocations are counted at run time instead
// (tests/search/noAllocationTest.cpp).
TEST(HotPaths, HoldNoVirtualCallsOrFunctionObjects) {
    const fs::path top = MORVIK_SOURCE_DIR;
    const std::regex Forbidden(R"re(\bvirtual\b|std::function|#\s*include\s*<functional>)re");
    std::vector<std::string> found;
    int files = 0;
    for (const char* folder : {"rules", "eval", "search"}) {
        for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string code = line.substr(0, line.find("//"));
                if (std::regex_search(code, Forbidden))
                    found.push_back(fs::relative(entry.path(), top).generic_string() + ":" +
                                    std::to_string(number) + ": " + line);
            }
        }
    }
    EXPECT_GT(files, 20);
    std::string list;
    for (const std::string& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "on the hot paths:" << list;
}

} // namespace
