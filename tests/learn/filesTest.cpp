/*
 * Checks the layer that turns backslash paths of the program into files under a drive root: the
 * mapping itself, the choice of the default drive, the making of the database directories, and
 * reads, writes and renames. The tests that touch the disk work on a temporary drive. The counters
 * of changes and bytes only grow, so a test compares them with values taken at its start. The stop
 * after a given number of changes ends the whole process and is therefore run in a child.
 */
#include "platform/files.h"
#include "tests/learn/learnFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

TEST(DrivePath, MapsProgramPathsOntoTheDriveRoot) {
    struct Case {
        const char* root;
        const char* programPath;
        const char* path;
    };
    // A slash at the end of the root must not be doubled, a lone backslash gives the root itself,
    // and a path without a leading backslash still lands below the root.
    const Case cases[] = {
        {"/data/drive", "\\doveruru.dbs\\tt.dat", "/data/drive/doveruru.dbs/tt.dat"},
        {"/data/drive/", "\\doveruru.dbs\\zuzoswap.dat\\12.dat",
         "/data/drive/doveruru.dbs/zuzoswap.dat/12.dat"},
        {"/data/drive", "\\", "/data/drive"},
        {"relative", "doveruru.dbs\\tt.key", "relative/doveruru.dbs/tt.key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programPath);
        setDrive(c.root);
        EXPECT_EQ(drivePath(c.programPath), c.path);
    }
}

// Sets an environment variable for one scope, or removes it.
class ScopedEnv {
  public:
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        // Copied into a string, because the pointer from getenv may no longer hold the old value
        // once setenv has run.
        if (const char* old = std::getenv(name)) saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means that the variable was not set, which is restored by removing it
        // and not by setting it to an empty text.
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    const char* name;
    std::optional<std::string> saved;
};

TEST(DefaultDrive, FollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv data("XDG_DATA_HOME", "/var/data");
        EXPECT_EQ(defaultDrive(), "/var/data/morvik");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/data"); // not absolute: ignored
        EXPECT_EQ(defaultDrive(), "/home/player/.local/share/morvik");
    }
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(defaultDrive(), "/home/player/.local/share/morvik");
}

using DatabaseSkeleton = TempDrive;

TEST_F(DatabaseSkeleton, IsMadeWhereMissingAndLeavesWhatExists) {
    // Both the drive and its parent are missing, so the whole path has to be made.
    setDrive((root / "fresh" / "drive").string());
    ASSERT_TRUE(ensureDatabaseSkeleton());
    EXPECT_TRUE(directoryExists("\\doveruru.dbs\\ltm.dat"));
    EXPECT_TRUE(directoryExists("\\doveruru.dbs\\zuzoswap.dat"));
    EXPECT_EQ(pathSize("\\doveruru.dbs\\tt.dat"), 0);

    writeBytes("\\doveruru.dbs\\tt.dat", {1, 2, 3});
    // Only the swap directory is taken away: the second call has to put it back and leave the
    // three bytes of tt.dat alone.
    ASSERT_TRUE(std::filesystem::remove(onDisk(SwapDirectory)));
    ASSERT_TRUE(ensureDatabaseSkeleton());
    EXPECT_TRUE(directoryExists("\\doveruru.dbs\\zuzoswap.dat"));
    EXPECT_EQ(readBytes("\\doveruru.dbs\\tt.dat"), (std::vector<std::uint8_t>{1, 2, 3}));

    // A file where a directory belongs cannot be mended without losing it.
    std::filesystem::remove(onDisk(LtmDirectory));
    std::ofstream(onDisk(LtmDirectory)) << "x";
    EXPECT_FALSE(ensureDatabaseSkeleton());
}

using DriveFiles = TempDrive;

TEST_F(DriveFiles, ReplaceIsARenameAndEveryChangeIsCounted) {
    const std::int64_t mutations = driveMutations, bytes = driveBytesWritten;
    writeBytes("\\old", {1});
    writeBytes("\\new", {2, 3}); // create and write: 2 each
    ASSERT_TRUE(replaceFile("\\new", "\\old"));
    EXPECT_EQ(readBytes("\\old"), (std::vector<std::uint8_t>{2, 3}));
    EXPECT_FALSE(fileExists("\\new"));
    ASSERT_TRUE(deleteFile("\\old"));
    EXPECT_FALSE(deleteFile("\\old")); // nothing changed: not counted
    // Two writes with their creations make 4, the rename 1 and the one delete that succeeded 1.
    // The rename writes no bytes, so the byte count is 1 + 2.
    EXPECT_EQ(driveMutations - mutations, 2 + 2 + 1 + 1);
    EXPECT_EQ(driveBytesWritten - bytes, 3);
}

TEST_F(DriveFiles, ReadsStopAtTheEndAndRejectNegativeOffsets) {
    writeBytes("\\f", {1, 2, 3, 4, 5});
    DriveFile f = openForReading("\\f");
    std::uint8_t b[8] = {};
    // Five bytes read from offset 3 leave two, and the short count is how a caller learns of the
    // end.
    EXPECT_EQ(readAt(f, 3, b, sizeof b), 2u);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(readAt(f, 9, b, sizeof b), 0u);
    EXPECT_EQ(readAt(f, -12, b, sizeof b), 0u);
    closeFile(f);
    EXPECT_FALSE(isOpen(openForReading("\\missing")));
    // Opening for update does not create the file; that is left to createFile.
    EXPECT_FALSE(isOpen(openForUpdate("\\missing")));
}

// Makes a file and writes it twice, two bytes each time.
void writeTwice() {
    // Creating is change 1 and the first write change 2, so a stop after two changes leaves 7, 8
    // on the drive and the second write never happens.
    DriveFile f = createFile("\\f");
    const std::uint8_t b[2] = {7, 8};
    writeAt(f, 0, b, 2);
    writeAt(f, 2, b, 2);
    // Reached only when the stop did not come. _Exit runs no destructors, so the child cannot
    // clean up the drive that the parent still reads.
    std::_Exit(0);
}

TEST_F(DriveFiles, StopAfterMutationsEndsTheProcessRightAfterTheKthChange) {
    EXPECT_EXIT(
        {
            stopAfterMutations(2);
            writeTwice();
        },
        testing::ExitedWithCode(FaultStopStatus), "");
    EXPECT_EQ(readBytes("\\f"), (std::vector<std::uint8_t>{7, 8}));
}

} // namespace
