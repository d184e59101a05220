/*
 * Maps the program's backslash or slash paths to files below one root directory and opens, writes,
 * renames and locks them there. Drive functions walk from the root through openParent, which
 * refuses links among the directories, then act on the last name relative to the opened directory;
 * the outside functions take full paths and let the system follow links. A failure can leave its
 * reason in lastFileError, which later calls overwrite. Drive changes reach countMutation after
 * they happen, so a chosen count can end the process between two steps. Until setDrive is called
 * the root is the current directory.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string driveRoot;
std::int64_t driveMutations = 0;
std::int64_t driveBytesWritten = 0;
std::string lastFileError;

namespace {

// The driveMutations count at which the process stops; 0: never.
std::int64_t stopAtMutation = 0;
void (*flushHook)() = nullptr;

void flushed() {
    if (flushHook) flushHook();
}

// Called after the change, so the change that reaches the limit is already made and the next one
// never starts. _exit runs no destructors or exit handlers, which makes the stop resemble a sudden
// death of the process.
void countMutation() {
    ++driveMutations;
    if (stopAtMutation != 0 && driveMutations >= stopAtMutation) _exit(FaultStopStatus);
}

// "a/b" gives "a", "/a" gives "/", and a bare "a" gives ".". "/" is its own parent, which is what
// ends the recursion in makeFullDirectory.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool isDirectoryAt(const std::string& fullPath) {
    struct stat s;
    return stat(fullPath.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// mkdir -p on a full path (the drive root and above, where links are the
// user's own); each directory made counts as a change.
bool makeFullDirectory(const std::string& fullPath) {
    if (fullPath.empty() || isDirectoryAt(fullPath)) return true;
    const std::string parent = parentOf(fullPath);
    if (parent != fullPath && !makeFullDirectory(parent)) return false;
    if (mkdir(fullPath.c_str(), 0777) != 0) {
        // Another process may have made the directory since the check above, so EEXIST is still a
        // success when a directory is there now. errno is tested first because the later calls may
        // change it.
        const bool exists = errno == EEXIST;
        lastFileError = exists ? "not a directory" : std::strerror(errno);
        return exists && isDirectoryAt(fullPath);
    }
    countMutation();
    return true;
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISLNK(mode)) return "a symbolic link, not a regular file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    return "not a regular file";
}

// The components of a program path below the drive root.
std::vector<std::string> componentsOf(const std::string& programPath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : programPath) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// A descriptor that closes itself.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    // The swap hands the old descriptor to other, whose destructor closes it. In the directory
    // walks, dir = std::move(next) therefore closes the parent directory at the end of each round,
    // and only one level stays open between rounds.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// The directory that holds a program path's last component, opened from the
// drive root one component at a time without following a symbolic link:
// below the root, a link never takes a write out of the drive. *leaf is the
// last component, empty for the root itself. fd -1, with lastFileError set,
// when a directory on the way cannot be opened or is a link.
Descriptor openParent(const std::string& programPath, std::string* leaf) {
    const std::vector<std::string> parts = componentsOf(programPath);
    const std::string root = driveRoot.empty() ? "." : driveRoot;
    // The root is opened without O_NOFOLLOW, so the root itself may be a symbolic link; the ban on
    // links starts with the components below it.
    Descriptor dir(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) {
        lastFileError = std::strerror(errno);
        return dir;
    }
    std::string walked;
    // Stops before the last component: for "\a\b\c" it opens a, then b, and leaves c to the
    // caller. With one component or none the loop does not run and the root's descriptor is
    // returned.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        walked += (walked.empty() ? "" : "/") + parts[i];
        Descriptor next(openat(dir.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) {
            struct stat s;
            // The failed open's errno alone does not reliably tell a link from a plain file in the
            // directory's place, so the name is examined again, without following it, to word the
            // message.
            const bool link =
                fstatat(dir.fd, parts[i].c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(s.st_mode);
            lastFileError = link ? walked + " is a symbolic link" : walked + ": " + std::strerror(errno);
            return next;
        }
        dir = std::move(next);
    }
    *leaf = parts.empty() ? "" : parts.back();
    return dir;
}

// What the name is, without following a link; false when there is nothing.
bool statNoFollow(const std::string& programPath, struct stat* s) {
    std::string leaf;
    const Descriptor dir = openParent(programPath, &leaf);
    if (dir.fd < 0) return false;
    // An empty leaf means the path named the root, which is already open, so the descriptor itself
    // is examined instead of a name in it.
    if (leaf.empty()) return fstat(dir.fd, s) == 0;
    return fstatat(dir.fd, leaf.c_str(), s, AT_SYMLINK_NOFOLLOW) == 0;
}

// A rename or a new link lives in the directory, not in the file, so the directory needs its own
// fsync to survive a power loss. A failure here is not reported; the hook simply is not called.
void flushDirectory(int dirFd) {
    if (fsync(dirFd) == 0) flushed();
}

// An opened descriptor kept when it is a regular file, made blocking again
// (files are opened without blocking: a FIFO would wait for a writer).
DriveFile regularFileOf(int descriptor) {
    DriveFile file;
    struct stat s;
    if (fstat(descriptor, &s) != 0 || !S_ISREG(s.st_mode)) {
        lastFileError = fstat(descriptor, &s) != 0 ? std::strerror(errno) : kindOf(s.st_mode);
        close(descriptor);
        return file;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    file.descriptor = descriptor;
    return file;
}

// A regular file of the directory dirFd, never through a link.
DriveFile openAt(int dirFd, const std::string& leaf, int flags) {
    // Accepts the -1 of a failed openParent and keeps the lastFileError already set, which lets
    // openDrive pass the descriptor on without checking it.
    if (dirFd < 0) return DriveFile{};
    if (leaf.empty()) {
        lastFileError = "is a directory";
        return DriveFile{};
    }
    int fd;
    do fd = openat(dirFd, leaf.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Kept because fstatat may overwrite errno. ELOOP is what O_NOFOLLOW gives for a link, and
        // the second look confirms that the name is one before saying so.
        const int error = errno;
        struct stat s;
        if (error == ELOOP && fstatat(dirFd, leaf.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(s.st_mode))
            lastFileError = kindOf(s.st_mode);
        else
            lastFileError = error == EISDIR ? "is a directory" : std::strerror(error);
        return DriveFile{};
    }
    return regularFileOf(fd);
}

// The directory's descriptor closes on return; the opened file does not depend on it. Flags
// without O_CREAT make a missing file an error.
DriveFile openDrive(const std::string& programPath, int flags) {
    std::string leaf;
    const Descriptor dir = openParent(programPath, &leaf);
    return openAt(dir.fd, leaf, flags);
}

// A regular file outside the drive by its full path, as the user named it.
DriveFile openFull(const std::string& fullPath, int flags) {
    int fd;
    do fd = open(fullPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        lastFileError = errno == EISDIR ? "is a directory" : std::strerror(errno);
        return DriveFile{};
    }
    return regularFileOf(fd);
}

// The directories of a program path below the root, made where missing;
// one that is a link or no directory fails, with lastFileError naming it.
bool makeDriveDirectory(const std::string& programPath) {
    const std::string root = driveRoot.empty() ? "." : driveRoot;
    if (!makeFullDirectory(root)) return false;
    Descriptor dir(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) {
        lastFileError = std::strerror(errno);
        return false;
    }
    std::string walked;
    // Goes through the last component too, where openParent stops before it. The directories made
    // before a failure remain and have been counted.
    for (const std::string& part : componentsOf(programPath)) {
        walked += (walked.empty() ? "" : "/") + part;
        // EEXIST does not say what the existing name is. The open that follows decides: only a
        // real directory passes O_DIRECTORY together with O_NOFOLLOW.
        if (mkdirat(dir.fd, part.c_str(), 0777) == 0)
            countMutation();
        else if (errno != EEXIST) {
            lastFileError = walked + ": " + std::strerror(errno);
            return false;
        }
        Descriptor next(openat(dir.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) {
            struct stat s;
            lastFileError =
                walked + ": " +
                (fstatat(dir.fd, part.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(s.st_mode)
                     ? (S_ISLNK(s.st_mode) ? "a symbolic link, not a directory" : "not a directory")
                     : std::strerror(errno));
            return false;
        }
        dir = std::move(next);
    }
    return true;
}

} // namespace

// "/data//" becomes "/data", while "/" keeps its one slash. An empty name stays empty and is read
// as "." wherever the root is used.
void setDrive(const std::string& directory) {
    driveRoot = directory;
    while (driveRoot.size() > 1 && driveRoot.back() == '/') driveRoot.pop_back();
}

namespace {

// The user's home: $HOME, else the password database's, else ".".
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : ".";
}

// A base directory as the XDG convention has it: the variable's value when it
// is an absolute path (a relative one is to be ignored), else fallback under
// the home.
std::string xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return homeFolder() + fallback;
}

} // namespace

// With XDG_DATA_HOME unset and HOME at /home/u this is /home/u/.local/share/morvik; with
// XDG_DATA_HOME at /data it is /data/morvik. Nothing is created here.
std::string defaultDrive() {
    return xdgFolder("XDG_DATA_HOME", "/.local/share") + "/morvik";
}

std::string defaultConfigFolder() {
    return xdgFolder("XDG_CONFIG_HOME", "/.config") + "/morvik";
}

// The password database comes before USER, which anyone can set to something else. The result is
// empty when neither gives a name.
std::string loginName() {
    if (const passwd* user = getpwuid(getuid()); user && user->pw_name && *user->pw_name)
        return user->pw_name;
    const char* name = std::getenv("USER");
    return name ? name : "";
}

bool makeFolders(const std::string& fullPath) {
    return makeFullDirectory(fullPath);
}

void useDefaultDrive() {
    setDrive(defaultDrive());
}

// Only builds text: with the root /d, "\a\b" gives "/d/a/b", and "\" gives "/d" without a trailing
// slash. It opens nothing and does not look for links, so file access inside the drive goes
// through openParent instead.
std::string drivePath(const std::string& programPath) {
    std::string path = driveRoot.empty() ? "." : driveRoot;
    std::size_t i = 0;
    while (i < programPath.size() && (programPath[i] == '\\' || programPath[i] == '/')) ++i;
    if (i < programPath.size()) path += '/';
    for (; i < programPath.size(); ++i) path += programPath[i] == '\\' ? '/' : programPath[i];
    return path;
}

// The first two names become directories in spite of their .dat endings; only tt.dat is a file. It
// can be called again on a complete drive: what exists is accepted, and an existing tt.dat is
// checked for its type, not its contents.
bool ensureDatabaseSkeleton() {
    if (!makeDriveDirectory("\\doveruru.dbs\\ltm.dat")) return false;
    if (!makeDriveDirectory("\\doveruru.dbs\\zuzoswap.dat")) return false;
    const char* store = "\\doveruru.dbs\\tt.dat";
    struct stat s;
    if (statNoFollow(store, &s)) {
        if (!S_ISREG(s.st_mode)) lastFileError = "doveruru.dbs/tt.dat: " + kindOf(s.st_mode);
        return S_ISREG(s.st_mode);
    }
    // Never truncates: a tt.dat made meanwhile stays as it is.
    DriveFile file = openDrive(store, O_WRONLY | O_CREAT);
    if (!isOpen(file)) {
        lastFileError = "doveruru.dbs/tt.dat: " + lastFileError;
        return false;
    }
    countMutation();
    closeFile(file);
    return true;
}

DriveFile openForReading(const std::string& path) {
    return openDrive(path, O_RDONLY);
}

DriveFile openForUpdate(const std::string& path) {
    return openDrive(path, O_RDWR);
}

// O_EXCL makes the check and the creation one step, so of several processes trying the same name
// only one succeeds. A name already taken, even by a link, is a failure.
DriveFile createNewFile(const std::string& path) {
    DriveFile file = openDrive(path, O_WRONLY | O_CREAT | O_EXCL);
    if (isOpen(file)) countMutation();
    return file;
}

// Empties an existing file at once, before anything new is written. Where the old contents must
// survive a failure, write under another name and use replaceFile.
DriveFile createFile(const std::string& path) {
    DriveFile file = openDrive(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (isOpen(file)) countMutation();
    return file;
}

void closeFile(DriveFile& file) {
    if (isOpen(file)) close(file.descriptor);
    // Forgetting the number matters: the system may give it to the next opened file, and a second
    // close would then hit that one.
    file.descriptor = -1;
}

std::int64_t fileSize(const DriveFile& file) {
    struct stat s;
    if (!isOpen(file) || fstat(file.descriptor, &s) != 0) return -1;
    return (std::int64_t)s.st_size;
}

// pread takes its own offset, so readers sharing a descriptor do not disturb each other's
// position. Short reads are continued and interrupted ones repeated. A result below bytes means
// the end of the file or an error; only the error sets lastFileError, so a caller who must tell
// them apart clears it first, as readOpenFile does.
std::size_t readAt(const DriveFile& file, std::int64_t offset, void* buffer, std::size_t bytes) {
    if (!isOpen(file) || offset < 0) return 0;
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = pread(file.descriptor, (char*)buffer + done, bytes - done, (off_t)(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) lastFileError = std::strerror(errno);
        if (n <= 0) break;
        done += (std::size_t)n;
    }
    return done;
}

// One call on an open file counts as one change however many pieces pwrite needs, and it counts
// even when it fails, since some bytes may already be in the file. Those bytes stay there and are
// included in driveBytesWritten.
bool writeAt(const DriveFile& file, std::int64_t offset, const void* buffer, std::size_t bytes) {
    if (!isOpen(file) || offset < 0) return false;
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n =
            pwrite(file.descriptor, (const char*)buffer + done, bytes - done, (off_t)(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) lastFileError = std::strerror(errno);
        if (n <= 0) break;
        done += (std::size_t)n;
    }
    driveBytesWritten += (std::int64_t)done;
    countMutation();
    return done == bytes;
}

// A size beyond the present end lengthens the file, and the added part reads as zeros.
bool truncateFile(const DriveFile& file, std::int64_t size) {
    if (!isOpen(file) || size < 0) return false;
    const bool ok = ftruncate(file.descriptor, (off_t)size) == 0;
    if (!ok) lastFileError = std::strerror(errno);
    countMutation();
    return ok;
}

bool flushFile(const DriveFile& file) {
    if (!isOpen(file)) return false;
    if (fsync(file.descriptor) == 0) {
        flushed();
        return true;
    }
    lastFileError = std::strerror(errno);
    return false;
}

void setFlushHook(void (*hook)()) {
    flushHook = hook;
}

// A symbolic link is judged as itself, so even a link to a regular file gives false here and in
// directoryExists, while pathExists gives true for it.
bool fileExists(const std::string& path) {
    struct stat s;
    return statNoFollow(path, &s) && S_ISREG(s.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat s;
    return statNoFollow(path, &s) && S_ISDIR(s.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat s;
    return statNoFollow(path, &s);
}

// -1 stands for a missing name or anything but a regular file, which keeps it apart from the 0 of
// an empty file.
std::int64_t pathSize(const std::string& path) {
    struct stat s;
    if (!statNoFollow(path, &s) || !S_ISREG(s.st_mode)) return -1;
    return (std::int64_t)s.st_size;
}

// An empty result means the directory is there. A link on the way is reported by openParent's own
// message; other failures on the way, such as a refused permission, come out as "missing".
std::string directoryProblem(const std::string& path) {
    struct stat s;
    std::string leaf;
    const Descriptor dir = openParent(path, &leaf);
    if (dir.fd < 0)
        return lastFileError.find("symbolic link") != std::string::npos ? lastFileError : "missing";
    if (leaf.empty() ? fstat(dir.fd, &s) != 0 : fstatat(dir.fd, leaf.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
        return "missing";
    if (S_ISDIR(s.st_mode)) return "";
    return S_ISLNK(s.st_mode) ? "a symbolic link, not a directory" : "not a directory";
}

namespace {

// The first size bytes of an open file into bytes (a byte vector or a string),
// in pieces, so that a file that shrinks or lies about its size (a sparse one)
// costs no more memory than it gives. Fewer when the end comes early; false
// when a read fails.
template <class Bytes> bool readOpenFile(const DriveFile& file, std::int64_t size, Bytes* bytes) {
    constexpr std::int64_t Piece = 1 << 20;
    // Cleared because the result is judged by it at the end: readAt sets it only for a real error,
    // so a file that is merely shorter than size still returns true.
    lastFileError.clear();
    for (std::int64_t at = 0; at < size;) {
        // A size of 2.5 MiB is asked for as 1, 1 and 0.5 MiB. If the file really holds 1.25 MiB,
        // the second piece grows the buffer to 2 MiB, gets 0.25, and the buffer is cut back to
        // 1.25.
        const std::size_t want = (std::size_t)std::min(Piece, size - at);
        bytes->resize((std::size_t)at + want);
        const std::size_t got = readAt(file, at, bytes->data() + at, want);
        at += (std::int64_t)got;
        if (got < want) { // the end came early, or a read failed
            bytes->resize((std::size_t)at);
            break;
        }
    }
    return lastFileError.empty();
}

} // namespace

bool readFilePrefix(const std::string& path, std::int64_t limit, std::vector<std::uint8_t>* bytes) {
    bytes->clear();
    DriveFile file = openForReading(path);
    if (!isOpen(file)) return false;
    std::int64_t size = fileSize(file);
    if (size < 0) {
        closeFile(file);
        return false;
    }
    // A negative limit asks for the whole file, and only then does MaxWholeFileBytes refuse a
    // large one. With a limit of 100, a file of 4096 bytes gives its first 100, one of 60 gives
    // all 60, and a limit of 0 gives none.
    if (limit < 0 && size > MaxWholeFileBytes) {
        lastFileError = "too large (" + std::to_string(size) + " bytes)";
        closeFile(file);
        return false;
    }
    if (limit >= 0) size = std::min(size, limit);
    const bool read = readOpenFile(file, size, bytes);
    closeFile(file);
    return read;
}

// Really opens the file, so its type and permissions are tested by the system itself. O_RDWR comes
// without O_CREAT or O_TRUNC, so asking changes nothing in the file.
std::string fileProblem(const std::string& path, bool forWriting) {
    DriveFile file = openDrive(path, forWriting ? O_RDWR : O_RDONLY);
    if (!isOpen(file)) return lastFileError;
    closeFile(file);
    return "";
}

bool directoryWritable(const std::string& path) {
    std::string leaf;
    const Descriptor dir = openParent(path, &leaf);
    struct stat s;
    if (dir.fd < 0 || leaf.empty() || fstatat(dir.fd, leaf.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(s.st_mode)) {
        if (dir.fd >= 0) lastFileError = "not a directory";
        return false;
    }
    // Making or removing a name needs both write and search permission on the directory. With
    // flags 0 the real user is checked, not the effective one.
    if (faccessat(dir.fd, leaf.c_str(), W_OK | X_OK, 0) == 0) return true;
    lastFileError = std::strerror(errno);
    return false;
}

// Removes the name itself: a link is deleted and its target is left alone. The flags of 0 make a
// directory an error.
bool deleteFile(const std::string& path) {
    std::string leaf;
    const Descriptor dir = openParent(path, &leaf);
    if (dir.fd < 0) return false;
    if (leaf.empty() || unlinkat(dir.fd, leaf.c_str(), 0) != 0) {
        lastFileError = std::strerror(errno);
        return false;
    }
    countMutation();
    return true;
}

bool makeDirectory(const std::string& path) {
    return makeDriveDirectory(path);
}

std::vector<std::string> listDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::string leaf;
    const Descriptor parent = openParent(path, &leaf);
    if (parent.fd < 0) return names;
    // closedir closes the descriptor given to fdopendir, and parent closes its own on return, so
    // the root needs a duplicate to avoid a double close. If fdopendir fails, ownership has not
    // passed and fd is closed by hand.
    const int fd = leaf.empty()
                       ? dup(parent.fd)
                       : openat(parent.fd, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order. Sorting by bytes makes the result repeatable, but "10" comes
    // before "9".
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The written file on the disk, before it takes its final name.
bool flushFileAt(int dirFd, const std::string& leaf) {
    // A descriptor opened for reading is enough for fsync, which writes out the file's pending
    // data no matter which descriptor wrote it.
    DriveFile file = openAt(dirFd, leaf, O_RDONLY);
    if (!isOpen(file)) return false;
    const bool flushed = flushFile(file);
    closeFile(file);
    return flushed;
}

} // namespace

bool replaceFile(const std::string& from, const std::string& to) {
    std::string fromLeaf, toLeaf;
    const Descriptor fromDir = openParent(from, &fromLeaf), toDir = openParent(to, &toLeaf);
    // The contents must be on the disk before the rename; otherwise a power loss could leave the
    // final name pointing at an empty or partial file. When this flush fails, the target has not
    // been touched.
    if (fromDir.fd < 0 || toDir.fd < 0 || !flushFileAt(fromDir.fd, fromLeaf)) return false;
    // A link in the target's place is replaced, never followed.
    if (renameat(fromDir.fd, fromLeaf.c_str(), toDir.fd, toLeaf.c_str()) != 0) {
        lastFileError = std::strerror(errno);
        return false;
    }
    countMutation();
    flushDirectory(toDir.fd);
    return true;
}

// lstat looks at the name itself, so a link whose target is gone still counts as existing.
bool outsidePathExists(const std::string& fullPath) {
    struct stat s;
    return lstat(fullPath.c_str(), &s) == 0;
}

bool readOutsideFile(const std::string& fullPath, std::int64_t limit, std::string* text) {
    text->clear();
    DriveFile file = openFull(fullPath, O_RDONLY);
    if (!isOpen(file)) return false;
    const std::int64_t size = fileSize(file);
    // A file over the limit is refused whole, where readFilePrefix would cut it.
    if (size > limit) {
        lastFileError =
            "too large (" + std::to_string(size) + " bytes, at most " + std::to_string(limit) + ")";
        closeFile(file);
        return false;
    }
    const bool read = readOpenFile(file, size, text);
    closeFile(file);
    return read;
}

DriveFile openOutsideFile(const std::string& fullPath) {
    return openFull(fullPath, O_RDONLY);
}

bool writeOutsideFile(const std::string& fullPath, const std::string& text) {
    // The temporary file sits beside the target so that the rename stays within one file system
    // and replaces the target in one step. Until then the old file is intact, and a failure
    // removes the temporary one. A leftover of the same name is overwritten.
    const std::string temporary = fullPath + ".part";
    DriveFile file = openFull(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    if (!isOpen(file)) return false;
    const bool written = text.empty() || writeAt(file, 0, text.data(), text.size());
    const bool flushed = written && flushFile(file);
    closeFile(file);
    if (flushed && rename(temporary.c_str(), fullPath.c_str()) == 0) return true;
    // Only a failed rename needs its reason stored here, since writeAt and flushFile have stored
    // theirs. It is taken before unlink, which may change errno.
    if (flushed) lastFileError = std::strerror(errno);
    unlink(temporary.c_str());
    return false;
}

// An existing target is replaced. A rename cannot cross file systems, so such a pair fails.
bool renameOutsideFile(const std::string& from, const std::string& to) {
    if (rename(from.c_str(), to.c_str()) != 0) {
        lastFileError = std::strerror(errno);
        return false;
    }
    countMutation();
    return true;
}

// Gives a finished file its final name without ever replacing one, where replaceFile would. False
// with the reason for EEXIST means that the name was already taken.
bool publishFile(const std::string& from, const std::string& to) {
    std::string fromLeaf, toLeaf;
    const Descriptor fromDir = openParent(from, &fromLeaf), toDir = openParent(to, &toLeaf);
    if (fromDir.fd < 0 || toDir.fd < 0 || !flushFileAt(fromDir.fd, fromLeaf)) return false;
    // A hard link never replaces an existing name: the exclusive create of the number.
    if (linkat(fromDir.fd, fromLeaf.c_str(), toDir.fd, toLeaf.c_str(), 0) == 0) {
        countMutation();
        // Between the two steps the file has both names, so a stop here loses nothing. A failed
        // unlink leaves the old name behind but does not undo the publication, so the result stays
        // true.
        if (unlinkat(fromDir.fd, fromLeaf.c_str(), 0) == 0) countMutation();
        flushDirectory(toDir.fd);
        return true;
    }
    // These four errors can mean that the file system or its rules do not allow the link, so the
    // second way is tried. Any other, EEXIST among them, is final.
    if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) {
        lastFileError = std::strerror(errno);
        return false;
    }
    // No hard links here: the number is taken by an empty file made with an
    // exclusive create, then the complete file is renamed over it.
    const int claim =
        openat(toDir.fd, toLeaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (claim < 0) {
        lastFileError = std::strerror(errno);
        return false;
    }
    // Only the name was wanted. From here until the rename the final name holds an empty file, and
    // a stop in between leaves it so.
    close(claim);
    countMutation();
    if (renameat(fromDir.fd, fromLeaf.c_str(), toDir.fd, toLeaf.c_str()) != 0) {
        lastFileError = std::strerror(errno);
        // Gives the claimed name back, so that an empty file does not keep it taken. The reason is
        // stored first, as unlinkat may change errno.
        if (unlinkat(toDir.fd, toLeaf.c_str(), 0) == 0) countMutation();
        return false;
    }
    countMutation();
    flushDirectory(toDir.fd);
    return true;
}

// Creates the lock file when it is missing, then waits without a time limit until the lock is
// granted. Shared holders can hold it together; an exclusive one waits for all others. A
// descriptor of -1 means no lock, so the caller must check it before relying on exclusion.
DriveLock lockFile(const std::string& path, bool shared) {
    DriveLock lock;
    std::string leaf;
    const Descriptor dir = openParent(path, &leaf);
    if (dir.fd < 0) return lock;
    do
        lock.descriptor =
            openat(dir.fd, leaf.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
    while (lock.descriptor < 0 && errno == EINTR);
    if (lock.descriptor < 0) {
        lastFileError = errno == ELOOP ? "merge.lock is a symbolic link" : std::strerror(errno);
        return lock;
    }
    int result;
    do result = flock(lock.descriptor, shared ? LOCK_SH : LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        lastFileError = std::strerror(errno);
        close(lock.descriptor);
        lock.descriptor = -1;
    }
    return lock;
}

void unlockFile(DriveLock& lock) {
    // Closing releases the lock, as the end of the process also would. The file itself stays: if
    // it were deleted, a process still waiting on the old file and one creating a new one could
    // both hold a lock.
    if (lock.descriptor >= 0) close(lock.descriptor);
    lock.descriptor = -1;
}

// Counts from now: with 5 changes made, k = 3 sets the limit to 8, and the third change from here
// ends the process. Zero or a negative k switches the stop off.
void stopAfterMutations(std::int64_t k) {
    stopAtMutation = k > 0 ? driveMutations + k : 0;
}
