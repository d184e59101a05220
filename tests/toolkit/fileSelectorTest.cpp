/*
 * Drives the file selector from end to end over a real temporary directory. The fixture fills the
 * directory and makes it the working directory, because the selector starts from there. A test
 * then opens the selector, queues clicks, keys or wheel turns, and lets run() deliver them. The
 * path picked comes back through recordPath into the shared list chosen, which the checks compare
 * with absolute paths built on root. The pattern matcher is tested apart from that, without a
 * window.
 */
#include "tests/toolkit/toolkitFixture.h"

#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> chosen;
// Written at each call of recordPath: true if no modal window was left when the path arrived.
bool closedBeforeCall = false;

std::int16_t recordPath(const char* path) {
    chosen.push_back(path);
    closedBeforeCall = modalWindow() == nullptr;
    return 1;
}

// A real directory: two matching files in either case, one that does not
// match, and a folder holding one more game.
class FileSelectorTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        chosen.clear();
        ASSERT_NE(getcwd(oldDirectory, sizeof oldDirectory), nullptr);
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char dir[] = "/tmp/morvik-select-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root = dir;
        touch("a.gam");
        touch("B.GAM");
        touch("notes.txt");
        mkdir((root + "/games").c_str(), 0700);
        touch("games/c.GAM");
        ASSERT_EQ(chdir(root.c_str()), 0);
        // If /tmp is a symbolic link, the name made above is not the resolved one. The tests
        // compare root as text with the selector's directory, so it is replaced by the resolved
        // path.
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(root.c_str(), resolved), nullptr);
        root = resolved;
    }
    void TearDown() override {
        ToolkitTest::TearDown();
        // Leaving comes before removing: otherwise the process would stand in a deleted directory,
        // and getcwd in the next SetUp would fail.
        EXPECT_EQ(chdir(oldDirectory), 0);
        std::system(("rm -rf '" + root + "'").c_str());
    }
    // Makes an empty file under root. The absolute path lets it work before SetUp has changed the
    // directory.
    void touch(const std::string& name) {
        std::FILE* f = std::fopen((root + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // Walks the entries by index until the selector returns null, and copies each into a string
    // for comparison.
    static std::vector<std::string> entries() {
        std::vector<std::string> v;
        for (int i = 0; fileSelectorEntry(i); ++i) v.push_back(fileSelectorEntry(i));
        return v;
    }
    // The list's rows start 2 pixels into the list, 16 pixels each.
    static Point row(int i) {
        // The index counts visible rows, so after scrolling row(0) is the first one shown. The
        // list begins 26 pixels below the client's top, and 8 more pixels reach the middle of a
        // row: row(2) is at c.y0 + 26 + 2 + 32 + 8 = c.y0 + 68.
        const Object* w = modalWindow();
        const Rect c = ObjectClientRect(const_cast<Object*>(w));
        return {(std::int16_t)(c.x0 + 60), (std::int16_t)(c.y0 + 26 + 2 + 16 * i + 8)};
    }
    static Point button(std::int16_t id) { return centreOf(findChild(modalWindow(), id)); }
    char oldDirectory[PATH_MAX];
    std::string root;
};

TEST_F(FileSelectorTest, LoadListsDirectoriesAndMatchingFilesAndReturnsThePathAfterClosing) {
    ASSERT_NE(FileSelect("Load Game", FileSelectLoad, "*.GAM", recordPath), nullptr);
    EXPECT_EQ(fileSelectorDirectory(), root);
    // Folders come first, marked by a slash, then the files sorted without regard to case: by
    // plain character codes "B.GAM" would precede "a.gam". The file notes.txt is left out by the
    // pattern.
    EXPECT_EQ(entries(), (std::vector<std::string>{"../", "games/", "a.gam", "B.GAM"}));
    EXPECT_EQ(FileSelect("Again", FileSelectLoad, "*", recordPath), nullptr) << "one at a time";
    const Point a = row(2);
    headlessClick(a.x, a.y); // selects it and puts its name in the field
    // The button is looked up through the modal window, so its position must be taken while the
    // selector is still open.
    const Point load = button(4);
    headlessClick(load.x, load.y);
    run();
    EXPECT_EQ(chosen, (std::vector<std::string>{root + "/a.gam"}));
    EXPECT_TRUE(closedBeforeCall);
}

TEST_F(FileSelectorTest, DirectoriesOpenOnAClickAndTheParentIsFirst) {
    FileSelect("Load Game", FileSelectLoad, "*.gam", recordPath);
    const Point games = row(1);
    headlessClick(games.x, games.y);
    run();
    EXPECT_EQ(fileSelectorDirectory(), root + "/games");
    EXPECT_EQ(entries(), (std::vector<std::string>{"../", "c.GAM"}));
    const Point c = row(1);
    headlessClick(c.x, c.y);
    headlessClick(c.x, c.y); // a second click on the selected file chooses it
    run();
    EXPECT_EQ(chosen, (std::vector<std::string>{root + "/games/c.GAM"}));
    // The new selector starts at root again, not in the games folder visited before; that is why
    // one step up ends at root's parent.
    FileSelect("Load Game", FileSelectLoad, "*.gam", recordPath);
    const Point up = row(0);
    headlessClick(up.x, up.y);
    run();
    // Cuts root at its last slash, so "/tmp/x" gives "/tmp".
    EXPECT_EQ(fileSelectorDirectory(), root.substr(0, root.rfind('/')));
}

TEST_F(FileSelectorTest, ANameWithoutAnExtensionGetsThePatterns) {
    struct Case {
        const char* typed;
        std::string path;
    };
    // The extension is added as the pattern spells it, and only to a name that has none. A folder
    // typed before the name is kept. None of these files exists, and loading still returns the
    // path.
    const Case Cases[] = {{"newgame", root + "/newgame.GAM"},
                          {"keep.txt", root + "/keep.txt"},
                          {"games/deep", root + "/games/deep.GAM"}};
    for (const std::int16_t mode : {FileSelectSave, FileSelectLoad})
        for (const Case& c : Cases) {
            SCOPED_TRACE(std::string(c.typed) + (mode == FileSelectSave ? " saved" : " loaded"));
            chosen.clear();
            ASSERT_NE(FileSelect("A game", mode, "*.GAM", recordPath), nullptr);
            headlessType(c.typed); // the name field has the keyboard from the start
            headlessKey(KeyEnter);
            run();
            EXPECT_EQ(chosen, (std::vector<std::string>{c.path}));
        }
    // A directory's name enters it; an empty name is refused.
    FileSelect("Save game", FileSelectSave, "*.GAM", recordPath);
    chosen.clear();
    headlessType("games");
    // The first Enter goes into games and leaves the field empty; the second therefore meets an
    // empty name, and the selector stays open with nothing chosen.
    headlessKey(KeyEnter);
    headlessKey(KeyEnter);
    run();
    EXPECT_EQ(fileSelectorDirectory(), root + "/games");
    EXPECT_TRUE(chosen.empty());
    headlessKey(KeyEscape);
    run();
    EXPECT_EQ(modalWindow(), nullptr) << "Escape cancels";
    EXPECT_TRUE(chosen.empty());
}

TEST_F(FileSelectorTest, ScrollsThroughALongListAndKeepsLongPathsWhole) {
    std::string deep = root;
    // Built level by level, because mkdir creates only the last part of a path.
    for (const char* part : {"a-directory-with-a-long-name", "and-another-one-below-it"}) {
        deep += std::string("/") + part;
        mkdir(deep.c_str(), 0700);
    }
    ASSERT_EQ(chdir(deep.c_str()), 0);
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "game%02d.gam", i);
        std::fclose(std::fopen(name, "w"));
    }
    FileSelect("Load Game", FileSelectLoad, "*.GAM", recordPath);
    ASSERT_EQ(entries().size(), 31u);
    const Rect bar = findChild(modalWindow(), 2)->rect;
    // One row for each click on the arrow and ten for the page make 13. Entry 0 is "../" and entry
    // n is game n - 1, so the top row then shows entry 13, game12.
    for (int i = 0; i < 3; ++i) headlessClick(bar.x0 + 5, bar.y1 - 5); // the down arrow
    headlessClick(bar.x0 + 5, bar.y0 + 100);                           // a page down, below the thumb
    const Point first = row(0);
    headlessClick(first.x, first.y);
    headlessClick(first.x, first.y);
    run();
    // Rows 3 + 10 down: ".." and games 00 to 11 are above it.
    EXPECT_EQ(chosen, (std::vector<std::string>{deep + "/game12.gam"}));
    // Both long folder names have to be in the path that comes back, uncut.
    EXPECT_GT(chosen[0].size(), 27u);
}

// Three rows a turn, over the list, its bar or anywhere on the selector.
TEST_F(FileSelectorTest, TheWheelScrollsTheListWhereverItTurnsOverTheSelector) {
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "game%02d.gam", i);
        std::fclose(std::fopen(name, "w"));
    }
    FileSelect("Load Game", FileSelectLoad, "*.GAM", recordPath);
    const Object* window = modalWindow();
    const Point list = row(0), bar = centreOf(findChild(const_cast<Object*>(window), 2));
    headlessWheel(list.x, list.y, WheelDown);
    headlessWheel(bar.x, bar.y, WheelDown);
    // Near the lower left corner of the window, beside neither the list's rows nor its bar. The
    // four turns add up to 3 + 3 + 3 - 3 = 6 rows.
    headlessWheel(window->rect.x0 + 20, window->rect.y1 - 10, WheelDown);
    headlessWheel(list.x, list.y, WheelUp);
    headlessClick(list.x, list.y);
    headlessClick(list.x, list.y);
    run();
    // Six rows down: "..", "games/", "a.gam", "B.GAM", game00, game01, then game02.
    EXPECT_EQ(chosen, (std::vector<std::string>{root + "/game02.gam"}));
}

TEST(FilePattern, MatchesCaseInsensitivelyWithStarsAndQuestionMarks) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The whole name has to match, so "x.gam.txt" fails. A star may stand for nothing, as in
    // ".gam", but the dot itself must be there, so "gam" fails. In "aXbYbZ" no c is left for the
    // end of the pattern.
    constexpr Case Cases[] = {
        {"*.GAM", "x.gam", true}, {"*.GAM", "X.GAM", true},   {"*.GAM", "x.gam.txt", false},
        {"*.GAM", ".gam", true},  {"*.GAM", "gam", false},    {"g?me*.gam", "game12.GAM", true},
        {"*", "anything", true},  {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYbZ", false}};
    for (const Case& c : Cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
        EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches);
    }
}

} // namespace
