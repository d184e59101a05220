// morvik db check|stats|merge [--drive DIR]: the learning database tools.
// check prints one line per problem (status 1) or a summary (status 0); stats
// prints the figures as JSON; merge folds the waiting swap files in.
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"

#include "learn/database.h"
#include "learn/merge.h"
#include "platform/files.h"
#include "rules/fen.h"

#include <cstdio>
#include <cstring>
#include <string>

int dbMode(int argc, char** argv) {
    if (argc < 1) return usageError("db takes check, stats or merge");
    const std::string command = argv[0];
    if (command != "check" && command != "stats" && command != "merge")
        return usageError(("unknown db command " + quotedField(command)).c_str());
    const char* drive = nullptr;
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--drive") != 0)
            return usageError(("unknown option " + quotedField(argv[i])).c_str());
        if (i + 1 >= argc || !*argv[i + 1]) return usageError("--drive needs a directory");
        if (drive) return usageError("--drive is given twice");
        drive = argv[i + 1];
    }
    if (drive)
        setDrive(drive);
    else
        useDefaultDrive();
    if (!ensureDatabaseSkeleton()) {
        std::fprintf(stderr, "morvik: cannot make the learning database in %s\n", driveRoot.c_str());
        return 1;
    }

    if (command == "check") {
        const std::vector<std::string> problems = checkDatabase();
        for (const std::string& line : problems) std::printf("%s\n", line.c_str());
        if (!problems.empty()) return 1;
        const DatabaseStats s = databaseStats();
        std::printf("sound: %lld records, %lld keys, %lld LTM lists, %lld swap files waiting\n",
                    (long long)s.records, (long long)s.keys, (long long)s.ltmLists, (long long)s.swapFiles);
    } else if (command == "stats") {
        const DatabaseStats s = databaseStats();
        std::printf("{\"records\":%lld,\"keys\":%lld,\"ltmLists\":%lld,\"swapFiles\":%lld,\"bytes\":%lld}\n",
                    (long long)s.records, (long long)s.keys, (long long)s.ltmLists, (long long)s.swapFiles,
                    (long long)s.bytes);
    } else {
        const int merged = mergeSwapFiles();
        std::printf("merged %d swap file%s\n", merged, merged == 1 ? "" : "s");
    }
    return 0;
}
