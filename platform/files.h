// The drive: every file and directory operation of the program. Program paths
// ("\doveruru.dbs\tt.dat") map onto one directory, the drive root, set once at
// start-up; no command interpreter is ever run. Every change to the drive is
// counted, and a test can stop the process after the k-th, as a crash would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The drive root; empty until setDrive or useDefaultDrive.
extern std::string driveRoot;

// Operations that changed the drive (writes, creations, truncations,
// renames, deletions, new directories) and the bytes written, since start-up.
extern std::int64_t driveMutations;
extern std::int64_t driveBytesWritten;

// The exit status of a process stopped by stopAfterMutations.
inline constexpr int FaultStopStatus = 86;

void setDrive(const std::string& directory);
// $XDG_DATA_HOME/morvik, else ~/.local/share/morvik.
std::string defaultDrive();
void useDefaultDrive();
// $XDG_CONFIG_HOME/morvik, else ~/.config/morvik: where the game keeps its
// settings (game/settingsFile).
std::string defaultConfigFolder();
// The name the user logged in with; "" when the system tells none.
std::string loginName();
// A directory outside the drive by its full path, with the ones above it,
// made where missing (mkdir -p); false with lastFileError when one cannot be.
bool makeFolders(const std::string& fullPath);

// "\doveruru.dbs\tt.dat" -> <drive root>/doveruru.dbs/tt.dat. A path without
// the leading backslash is taken from the root as well.
std::string drivePath(const std::string& programPath);

// The learning database skeleton: the drive root, doveruru.dbs with ltm.dat
// and zuzoswap.dat, and an empty tt.dat; whatever exists is left as it is.
// False when any of them cannot be made, or is a link, with lastFileError
// naming it ("doveruru.dbs/tt.dat: a symbolic link, not a regular file").
bool ensureDatabaseSkeleton();

// An open file of the drive. Paths are program paths (see drivePath).
struct DriveFile {
    int descriptor = -1;
};

inline bool isOpen(const DriveFile& file) {
    return file.descriptor >= 0;
}
// Reading: regular files only, so that a FIFO or a device in the database's
// place never blocks; anything else fails with lastFileError set. No
// operation on the drive follows a symbolic link below the drive root: the
// directories are opened one by one from the root, and a link in the place
// of a file or directory is refused ("a symbolic link, not a regular file"),
// so that nothing is written outside the drive.
DriveFile openForReading(const std::string& path);
// Reading and writing; the file must exist and be a regular file.
DriveFile openForUpdate(const std::string& path);
// A new file that did not exist (O_EXCL); fails when the name is taken.
DriveFile createNewFile(const std::string& path);
// Created, or truncated when it exists; for writing.
DriveFile createFile(const std::string& path);
void closeFile(DriveFile& file);

// -1 when the size cannot be read.
std::int64_t fileSize(const DriveFile& file);
// Reads at most bytes from offset; returns how many were read (fewer at the
// end of the file, 0 on a failure or a negative offset).
std::size_t readAt(const DriveFile& file, std::int64_t offset, void* buffer, std::size_t bytes);
// Writes all bytes at offset, as one operation; false when they were not all written.
bool writeAt(const DriveFile& file, std::int64_t offset, const void* buffer, std::size_t bytes);
bool truncateFile(const DriveFile& file, std::int64_t size);
// The file's data on the disk (fsync).
bool flushFile(const DriveFile& file);

// Called after every flush of a file or a directory of the drive, where the
// disk itself is not what lasts (a browser page copies its files to the
// browser's storage then); none on the desktop.
void setFlushHook(void (*hook)());

bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);
// Whether anything (a file, a directory, a FIFO) has the name.
bool pathExists(const std::string& path);
// -1 when there is no such file.
std::int64_t pathSize(const std::string& path);
// Reads the first limit bytes of a regular file (all of it when limit is -1),
// in bounded pieces; false when it cannot be opened or read, or when limit is
// -1 and the file is larger than MaxWholeFileBytes.
bool readFilePrefix(const std::string& path, std::int64_t limit, std::vector<std::uint8_t>* bytes);
// The largest file read whole: a key index of 2^31 entries.
inline constexpr std::int64_t MaxWholeFileBytes = (std::int64_t)1 << 34;

// Why the last open, read or write of the drive failed, in a few words
// ("is a directory", "a FIFO, not a regular file", "Permission denied").
extern std::string lastFileError;
// "" when path is a regular file that can be opened for reading (and writing,
// with forWriting); else the reason, as lastFileError gives it.
std::string fileProblem(const std::string& path, bool forWriting);
// "" when the path is a directory; else "missing", "not a directory" or "a
// symbolic link, not a directory".
std::string directoryProblem(const std::string& path);
// Whether the directory can take new files.
bool directoryWritable(const std::string& path);
bool deleteFile(const std::string& path);
bool makeDirectory(const std::string& path);
// The names in a directory, sorted, without "." and ".."; empty when it cannot be read.
std::vector<std::string> listDirectory(const std::string& path);

// Whether anything has the full path outside the drive (a link counts, even
// one that leads nowhere).
bool outsidePathExists(const std::string& fullPath);
// Files outside the drive, by their full paths (an export, an import): regular
// files only, read in bounded pieces, at most limit bytes (false beyond it).
bool readOutsideFile(const std::string& fullPath, std::int64_t limit, std::string* text);
// The same file open for reading piece by piece (readAt), whatever its size;
// not open, with lastFileError set, when it is no regular file.
DriveFile openOutsideFile(const std::string& fullPath);
// Written whole through a temporary file beside it, then renamed into place.
bool writeOutsideFile(const std::string& fullPath, const std::string& text);
// Gives the file at from the name to (replacing what was there); false with
// lastFileError when it cannot.
bool renameOutsideFile(const std::string& from, const std::string& to);

// Puts the file from in place of the file to so that a crash at any moment
// leaves one or the other whole: from is flushed to the disk, renamed over to,
// and the directory is flushed. Both must be in the same directory.
bool replaceFile(const std::string& from, const std::string& to);

// Gives the complete file from a new name to without ever replacing a file
// there (a hard link, an exclusive create): false when the name is taken. from
// is flushed first, and removed once to holds it. Where the file system has no
// hard links (a browser page's), the name is taken by an exclusive create of
// an empty file, which from is then renamed over.
bool publishFile(const std::string& from, const std::string& to);

// An advisory lock (flock) on a file of the drive, made when missing: the
// holder excludes every other exclusive holder until unlock or exit. With
// shared, several shared holders may hold it at once.
struct DriveLock {
    int descriptor = -1;
};
DriveLock lockFile(const std::string& path, bool shared);
void unlockFile(DriveLock& lock);

// Fault injection for tests: after the k-th further operation that changes
// the drive the process ends at once with FaultStopStatus (no clean-up, as a
// crash). 0 turns it off.
void stopAfterMutations(std::int64_t k);
