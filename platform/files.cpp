#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::string driveRoot;
std::int64_t driveMutations = 0;
std::int64_t driveBytesWritten = 0;

namespace {

// The driveMutations count at which the process stops; 0: never.
std::int64_t stopAtMutation = 0;

void countMutation() {
    ++driveMutations;
    if (stopAtMutation != 0 && driveMutations >= stopAtMutation) _exit(FaultStopStatus);
}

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

// mkdir -p on a full path; each directory made counts as a change.
bool makeFullDirectory(const std::string& fullPath) {
    if (fullPath.empty() || isDirectoryAt(fullPath)) return true;
    const std::string parent = parentOf(fullPath);
    if (parent != fullPath && !makeFullDirectory(parent)) return false;
    if (mkdir(fullPath.c_str(), 0777) != 0) return errno == EEXIST && isDirectoryAt(fullPath);
    countMutation();
    return true;
}

bool flushDirectory(const std::string& fullPath) {
    const int fd = open(fullPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

DriveFile openFull(const std::string& fullPath, int flags) {
    DriveFile file;
    do file.descriptor = open(fullPath.c_str(), flags | O_CLOEXEC, 0666);
    while (file.descriptor < 0 && errno == EINTR);
    return file;
}

} // namespace

void setDrive(const std::string& directory) {
    driveRoot = directory;
    while (driveRoot.size() > 1 && driveRoot.back() == '/') driveRoot.pop_back();
}

std::string defaultDrive() {
    // The base directory for user data, as the XDG convention has it; a
    // relative XDG_DATA_HOME is to be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/morvik";
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? home : "";
    if (base.empty()) {
        const passwd* user = getpwuid(getuid());
        base = user && user->pw_dir ? user->pw_dir : ".";
    }
    return base + "/.local/share/morvik";
}

void useDefaultDrive() {
    setDrive(defaultDrive());
}

std::string drivePath(const std::string& programPath) {
    std::string path = driveRoot.empty() ? "." : driveRoot;
    std::size_t i = 0;
    while (i < programPath.size() && (programPath[i] == '\\' || programPath[i] == '/')) ++i;
    if (i < programPath.size()) path += '/';
    for (; i < programPath.size(); ++i) path += programPath[i] == '\\' ? '/' : programPath[i];
    return path;
}

bool ensureDatabaseSkeleton() {
    if (!makeFullDirectory(drivePath("\\doveruru.dbs\\ltm.dat"))) return false;
    if (!makeFullDirectory(drivePath("\\doveruru.dbs\\zuzoswap.dat"))) return false;
    const std::string store = drivePath("\\doveruru.dbs\\tt.dat");
    struct stat s;
    if (stat(store.c_str(), &s) == 0) return S_ISREG(s.st_mode);
    // Never truncates: a tt.dat made meanwhile stays as it is.
    DriveFile file = openFull(store, O_WRONLY | O_CREAT);
    if (!isOpen(file)) return false;
    countMutation();
    closeFile(file);
    return true;
}

DriveFile openForReading(const std::string& path) {
    return openFull(drivePath(path), O_RDONLY);
}

DriveFile openForUpdate(const std::string& path) {
    return openFull(drivePath(path), O_RDWR);
}

DriveFile createFile(const std::string& path) {
    DriveFile file = openFull(drivePath(path), O_WRONLY | O_CREAT | O_TRUNC);
    if (isOpen(file)) countMutation();
    return file;
}

void closeFile(DriveFile& file) {
    if (isOpen(file)) close(file.descriptor);
    file.descriptor = -1;
}

std::int64_t fileSize(const DriveFile& file) {
    struct stat s;
    if (!isOpen(file) || fstat(file.descriptor, &s) != 0) return -1;
    return (std::int64_t)s.st_size;
}

std::size_t readAt(const DriveFile& file, std::int64_t offset, void* buffer, std::size_t bytes) {
    if (!isOpen(file) || offset < 0) return 0;
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = pread(file.descriptor, (char*)buffer + done, bytes - done, (off_t)(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (std::size_t)n;
    }
    return done;
}

bool writeAt(const DriveFile& file, std::int64_t offset, const void* buffer, std::size_t bytes) {
    if (!isOpen(file) || offset < 0) return false;
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n =
            pwrite(file.descriptor, (const char*)buffer + done, bytes - done, (off_t)(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (std::size_t)n;
    }
    driveBytesWritten += (std::int64_t)done;
    countMutation();
    return done == bytes;
}

bool truncateFile(const DriveFile& file, std::int64_t size) {
    if (!isOpen(file) || size < 0) return false;
    const bool ok = ftruncate(file.descriptor, (off_t)size) == 0;
    countMutation();
    return ok;
}

bool flushFile(const DriveFile& file) {
    return isOpen(file) && fsync(file.descriptor) == 0;
}

bool fileExists(const std::string& path) {
    struct stat s;
    return stat(drivePath(path).c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

bool directoryExists(const std::string& path) {
    return isDirectoryAt(drivePath(path));
}

std::int64_t pathSize(const std::string& path) {
    struct stat s;
    if (stat(drivePath(path).c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return -1;
    return (std::int64_t)s.st_size;
}

bool readFilePrefix(const std::string& path, std::int64_t limit, std::vector<std::uint8_t>* bytes) {
    bytes->clear();
    DriveFile file = openForReading(path);
    if (!isOpen(file)) return false;
    std::int64_t size = fileSize(file);
    if (size < 0) {
        closeFile(file);
        return false;
    }
    if (limit >= 0) size = std::min(size, limit);
    bytes->resize((std::size_t)size);
    bytes->resize(readAt(file, 0, bytes->data(), bytes->size()));
    closeFile(file);
    return true;
}

bool deleteFile(const std::string& path) {
    const bool ok = unlink(drivePath(path).c_str()) == 0;
    if (ok) countMutation();
    return ok;
}

bool makeDirectory(const std::string& path) {
    return makeFullDirectory(drivePath(path));
}

std::vector<std::string> listDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(drivePath(path).c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool replaceFile(const std::string& from, const std::string& to) {
    const std::string fromPath = drivePath(from), toPath = drivePath(to);
    DriveFile file = openFull(fromPath, O_RDONLY);
    if (!isOpen(file)) return false;
    const bool flushed = flushFile(file);
    closeFile(file);
    if (!flushed) return false;
    const bool renamed = rename(fromPath.c_str(), toPath.c_str()) == 0;
    if (!renamed) return false;
    countMutation();
    return flushDirectory(parentOf(toPath));
}

void stopAfterMutations(std::int64_t k) {
    stopAtMutation = k > 0 ? driveMutations + k : 0;
}
