// The settings file: what it holds is read back as it was written; a damaged
// text sets nothing and names its line; keys it does not know are passed over
// and kept; the game's file is found where XDG says, written only after a
// change (beside it, then renamed), and a damaged or unreadable one is said
// once and never lost.
#include "game/settingsFile.h"
#include "core/settings.h"
#include "platform/files.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks the settings text and the file that holds it, against a throwaway folder under /tmp. The
// settings are globals shared by the whole process, so the fixture puts them back to their start
// values before and after each test. The text tests pass strings through readSettingsText and
// settingsText and touch no file. The file tests call keepSettingsIn first, change globals, call
// saveChangedSettings, then look at the disk and at the message from takeSettingsProblem, which is
// empty once it has been taken.
class SettingsFileTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSettings();
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X's in place.
        char name[] = "/tmp/morvik-settings-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
        path = directory + "/morvik/settings";
    }
    void TearDown() override {
        stopKeepingSettings();
        resetSettings();
        std::system(("rm -rf '" + directory + "'").c_str());
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file; a test
    // that must tell them apart asks pathExists.
    std::string read(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& text) const {
        // An ofstream creates no folders, so the parent has to be there first. The stream is a
        // temporary, so the text is flushed and the file closed when the statement ends.
        makeFolders(directory + "/morvik");
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string directory, path;
};

// Every setting away from its start value.
void changeEverySetting() {
    morvikPlaysWhite = 1;
    timePerMove = 120;
    gameClockOn = 1;
    clockMinutes = 15;
    clockIncrement = 10;
    learningMode = OnlyStmToLtm;
    thinkingDisplay = 0;
    boardFlipped = 1;
    showCoordinates = showTargetSquares = slideMorvikMoves = 0;
    setPlayerName("Lucas Paulsen");
    studyTime = 45;
    playingLevel = LowestLevel;
}

TEST_F(SettingsFileTest, WhatIsWrittenIsReadBack) {
    changeEverySetting();
    const std::string text = settingsText();
    // Without this reset the globals would still hold the changed values, and a reader that set
    // nothing would pass.
    resetSettings();
    std::string problem;
    ASSERT_TRUE(readSettingsText(text, &problem)) << problem;
    EXPECT_EQ(settingsText(), text);
    EXPECT_STREQ(playerName, "Lucas Paulsen");
    EXPECT_EQ(timePerMove, 120);
    EXPECT_EQ(playingLevel, LowestLevel) << "a beginner level";
    EXPECT_EQ(studyTime, 45);
    // The leading newline ties the match to the start of a line, and the two keys must follow each
    // other in this order.
    EXPECT_NE(text.find("\nclock-minutes 15\nclock-increment 10\n"), std::string::npos) << text;
}

TEST_F(SettingsFileTest, ADamagedTextSetsNothingAndNamesItsLine) {
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::string levels =
        "level must be " + std::to_string(LowestLevel) + " to " + std::to_string(HighestLevel);
    const Case cases[] = {
        {"level 3\nlevel 99\n", "line 2: " + levels},
        {"time-per-move 0", "line 1: time-per-move must be 1 to 999"},
        {"time-per-move 99999999999999", "line 1: time-per-move must be 1 to 999"},
        {"board-flipped yes", "line 1: board-flipped must be 0 to 1"},
        {"study-time -1", "line 1: study-time must be 0 to 999"},
        {"clock-minutes -5", "line 1: clock-minutes must be 1 to 999"},
        {"level -4", "line 1: " + levels},
        {"level --3", "line 1: " + levels},
        {"# a comment\n\nlearning-mode\n", "line 3: no value for 'learning-mode'"},
        {"level 3\r\nlevel \x01\r\n", "line 2: not a line of text"},
        {std::string("level 3\0\n", 9), "line 1: not a line of text"},
        {"player-name " + std::string(40, 'x'),
         "line 1: player-name must be printable, at most 31 characters"},
        {"player-name L\xE9o", "line 1: player-name must be printable, at most 31 characters"},
        {std::string(SettingsFileLimit + 1, '#'), "longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // Each case starts from the start values, so a setting that leaked from one case cannot
        // hide or cause a failure in the next.
        resetSettings();
        std::string problem;
        EXPECT_FALSE(readSettingsText(c.text, &problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(playingLevel, StartPlayingLevel);
        EXPECT_EQ(timePerMove, StartTimePerMove);
    }
}

TEST_F(SettingsFileTest, UnknownKeysArePassedOverAndKept) {
    std::vector<std::string> unknown;
    // Spaces and tabs around a known key and its value are accepted, while an unknown line is kept
    // whole, its leading spaces included. The null shows that the problem text is optional.
    ASSERT_TRUE(readSettingsText("  colour-depth   30\nlevel\t3  \ncolour-scheme blue\n", nullptr, &unknown));
    EXPECT_EQ(playingLevel, 3);
    EXPECT_EQ(unknown, (std::vector<std::string>{"  colour-depth   30", "colour-scheme blue"}));
    const std::string text = settingsText(unknown);
    // Unknown lines come back after the known settings, in the order they were read.
    EXPECT_NE(text.find("\nplayer-name Player\n  colour-depth   30\ncolour-scheme blue\n"), std::string::npos)
        << text;
}

TEST_F(SettingsFileTest, TheFileIsFoundWhereXdgSays) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned; after that,
    // config serves only to tell whether the variable was set.
    const std::string savedConfig = config ? config : "", savedHome = home ? home : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/etc/xdg-config", 1);
    EXPECT_EQ(settingsFilePath(), "/etc/xdg-config/morvik/settings");
    setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored
    EXPECT_EQ(settingsFilePath(), "/home/player/.config/morvik/settings");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsFilePath(), "/home/player/.config/morvik/settings");
    setenv("HOME", savedHome.c_str(), 1);
    if (config) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST_F(SettingsFileTest, TheGamesFileIsWrittenAfterAChangeAndReadAtTheNextStart) {
    // A first run: nothing to say, nothing written until a setting changes.
    keepSettingsIn(path);
    EXPECT_EQ(takeSettingsProblem(), "");
    // The login name can be empty, and then there is nothing to compare with.
    if (!loginName().empty()) { EXPECT_EQ(playerName, loginName()); }
    saveChangedSettings();
    EXPECT_FALSE(pathExists(path)) << "no change, no file";
    changeEverySetting();
    saveChangedSettings();
    const std::string written = read(path);
    EXPECT_EQ(written, settingsText());
    EXPECT_FALSE(pathExists(path + ".part")) << "the temporary file became the file";
    // The next start reads it, the login name giving way to the name kept.
    resetSettings();
    // A second call in the same process stands in for a new start of the game.
    keepSettingsIn(path);
    EXPECT_EQ(takeSettingsProblem(), "");
    EXPECT_EQ(settingsText(), written);
    EXPECT_STREQ(playerName, "Lucas Paulsen");
}

TEST_F(SettingsFileTest, ADamagedFileIsSaidOnceAndKeptAside) {
    write("level 3\nlevel nine\ncolour-depth 30\n");
    keepSettingsIn(path);
    const std::string problem = takeSettingsProblem();
    EXPECT_NE(problem.find("morvik/settings' is damaged"), std::string::npos) << problem;
    // The -3 is LowestLevel, the bottom of the range in the message.
    EXPECT_NE(problem.find("line 2: level must be -3 to"), std::string::npos) << problem;
    EXPECT_EQ(takeSettingsProblem(), "") << "said once";
    EXPECT_EQ(playingLevel, StartPlayingLevel) << "the start values, none of the file's";
    // The first change moves the damaged file aside, then writes.
    thinkingDisplay = 0;
    saveChangedSettings();
    EXPECT_EQ(read(path + ".damaged"), "level 3\nlevel nine\ncolour-depth 30\n");
    EXPECT_EQ(read(path), settingsText());
}

TEST_F(SettingsFileTest, AnUnreadableFileIsSaidAndNeverWritten) {
    // A directory in the file's place.
    ASSERT_TRUE(makeFolders(path));
    keepSettingsIn(path);
    const std::string problem = takeSettingsProblem();
    EXPECT_NE(problem.find("cannot be read (is a directory)"), std::string::npos) << problem;
    thinkingDisplay = 0;
    saveChangedSettings();
    struct stat s;
    EXPECT_TRUE(stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) << "left as it was";
    // The save after the change adds no second message.
    EXPECT_EQ(takeSettingsProblem(), "");
}

TEST_F(SettingsFileTest, AFailedWriteIsSaidOnce) {
    // A file in the place of the settings folder.
    std::ofstream(directory + "/morvik") << "not a folder";
    keepSettingsIn(path);
    // With a plain file as its parent the settings path cannot exist, which counts as a first run
    // and not as an unreadable file; the trouble shows only at the save.
    EXPECT_EQ(takeSettingsProblem(), "");
    thinkingDisplay = 0;
    saveChangedSettings();
    const std::string problem = takeSettingsProblem();
    EXPECT_NE(problem.find("The settings cannot be kept in"), std::string::npos) << problem;
    // Changes the setting again before the second save, whose failure must stay silent.
    thinkingDisplay = 1;
    saveChangedSettings();
    EXPECT_EQ(takeSettingsProblem(), "") << "said once";
    EXPECT_EQ(read(directory + "/morvik"), "not a folder");
}

} // namespace
