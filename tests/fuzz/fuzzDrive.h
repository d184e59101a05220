// Shared by the fuzz targets: one temporary drive per fuzzing process, the
// database made afresh for each input, and the soundness a merge must leave.
#pragma once

#include "core/fatalExit.h"
#include "learn/database.h"
#include "learn/ltmFiles.h"
#include "platform/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

inline std::string drive;

// A fatal condition is a finding: abort, so that libFuzzer keeps the input.
inline void abortOnFatal() {
    std::abort();
}
inline void abortOnFatalText(const char* text) {
    std::fputs(text, stderr);
    std::abort();
}

inline void removeDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(drive, ignored);
}

// A fresh, empty database skeleton on the process's drive.
inline void freshDatabase() {
    if (drive.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvikFuzzXXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        drive = pattern;
        setDrive(drive);
        std::atexit(removeDrive);
        setGraphicsCloseHook(abortOnFatal);
        setScreenTextHook(abortOnFatalText);
    }
    std::error_code ignored;
    std::filesystem::remove_all(drive + "/doveruru.dbs", ignored);
    if (!ensureDatabaseSkeleton()) std::abort();
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    DriveFile file = createFile(path);
    if (!isOpen(file)) std::abort();
    if (size > 0 && !writeAt(file, 0, data, size)) std::abort();
    closeFile(file);
}

// The first two bytes say how many of the rest go to the first part.
struct Split {
    const std::uint8_t* first;
    std::size_t firstSize;
    const std::uint8_t* second;
    std::size_t secondSize;
};

inline Split split(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return {data, 0, data, 0};
    std::size_t n = (std::size_t)(data[0] | data[1] << 8);
    if (n > size - 2) n = size - 2;
    return {data + 2, n, data + 2 + n, size - 2 - n};
}

// Whether a problem line is a damaged record of tt.dat (or their count).
inline bool isDamagedStoreRecord(const std::string& problem) {
    if (problem.rfind("tt.dat: record ", 0) == 0) return true;
    return problem.rfind("tt.dat: ", 0) == 0 && problem.size() > 22 &&
           problem.compare(problem.size() - 14, 14, " more problems") == 0;
}

// A merge leaves a sound database whatever it started from, but for records
// of tt.dat that the input damaged: those are the store's, and the merge
// replaces one only with a sound record of its key.
inline void expectSound() {
    const std::vector<std::string> problems = checkDatabase();
    bool sound = true;
    for (const std::string& p : problems) sound = sound && isDamagedStoreRecord(p);
    if (sound) return;
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    std::abort();
}

} // namespace fuzz
