// morvik db COMMAND [--drive DIR]: the learning database tools.
// check prints one line per problem (status 1) or a summary (status 0); stats
// prints the figures as JSON; merge folds the waiting swap files in, or with
// --from DIR another drive's database; show FEN prints what is learnt about a
// position; export FILE and import FILE carry the database as text. check,
// stats, show and export only read: they never make the database.
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"

#include "learn/database.h"
#include "learn/ltmFiles.h"
#include "learn/merge.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "search/hashKey.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reports a failure met while running a command and gives status 1. Faults in the arguments go
// through usageError instead, so a script can tell a refused command line (status 2) from a
// command that ran and failed.
int failure(const std::string& line) {
    std::fprintf(stderr, "morvik: %s\n", line.c_str());
    return 1;
}

} // namespace

// Checks the whole command line before it touches a drive, then runs one branch per command. Each
// branch either returns 1 at its first failure or falls through to the final return of 0.
int dbMode(int argc, char** argv) {
    if (argc < 1) return usageError("db takes check, stats, merge, show, export or import");
    const std::string command = argv[0];
    const bool takesArgument = command == "show" || command == "export" || command == "import";
    if (command != "check" && command != "stats" && command != "merge" && !takesArgument)
        return usageError(("unknown db command " + quotedField(command)).c_str());
    // Options start after the command, or after its argument when it takes one. In "show FEN
    // --drive D" the FEN is argv[1], so first becomes 2 and the loop meets --drive there.
    int first = 1;
    std::string argument;
    if (takesArgument) {
        if (argc < 2 || !*argv[1])
            return usageError(
                (command == "show" ? "db show needs a FEN" : "db " + command + " needs a file").c_str());
        argument = argv[1];
        first = 2;
    }
    const char* drive = nullptr;
    const char* from = nullptr;
    // Options come as name and value, hence the step of two. In "merge --from A --drive B" the
    // loop stops at 1 for --from and at 3 for --drive.
    for (int i = first; i < argc; i += 2) {
        const bool isDrive = std::strcmp(argv[i], "--drive") == 0;
        // --from counts as an option only with merge; after any other command it ends up in the
        // unknown option error below.
        const bool isFrom = command == "merge" && std::strcmp(argv[i], "--from") == 0;
        if (!isDrive && !isFrom) return usageError(("unknown option " + quotedField(argv[i])).c_str());
        if (i + 1 >= argc || !*argv[i + 1])
            return usageError((std::string(argv[i]) + " needs a directory").c_str());
        // The reference picks the variable this option fills, so one test and one assignment serve
        // both. A slot that is no longer null has already been filled, which is how a repeated
        // option is caught.
        const char*& slot = isDrive ? drive : from;
        if (slot) return usageError((std::string(argv[i]) + " is given twice").c_str());
        slot = argv[i + 1];
    }
    // The FEN is read before a drive is chosen, so a bad one ends as a usage error first. For the
    // other commands key stays 0 and is not used.
    HashKey key = 0;
    if (command == "show") {
        FenPosition fen;
        std::string error;
        if (!readFen(argument.c_str(), &fen, &error)) return usageError(error.c_str());
        key = positionKey(fen.position);
    }
    // The database calls below take no directory of their own, so the drive has to be set before
    // the first of them.
    if (drive)
        setDrive(drive);
    else
        useDefaultDrive();

    // The merge's warnings (records it refuses) are lines of this program's own.
    learningWarning = [](const std::string& text) { std::fprintf(stderr, "morvik: %s\n", text.c_str()); };
    std::string error;
    if (command == "check") {
        const std::vector<std::string> problems = checkDatabase();
        for (const std::string& line : problems) std::printf("%s\n", line.c_str());
        // Any problem ends the check here with status 1; the summary line is printed only when the
        // list is empty.
        if (!problems.empty()) return 1;
        const DatabaseStats s = databaseStats();
        std::printf("sound: %lld records, %lld keys, %lld LTM lists, %lld swap files waiting\n",
                    (long long)s.records, (long long)s.keys, (long long)s.ltmLists, (long long)s.swapFiles);
    } else if (command == "stats") {
        const DatabaseStats s = databaseStats();
        std::printf("{\"records\":%lld,\"keys\":%lld,\"ltmLists\":%lld,\"swapFiles\":%lld,\"bytes\":%lld}\n",
                    (long long)s.records, (long long)s.keys, (long long)s.ltmLists, (long long)s.swapFiles,
                    (long long)s.bytes);
    } else if (command == "merge" && from) {
        // What the source's own check refuses is named, skipped and makes the status 1.
        LearnedData data;
        // The destination is copied before the other drive is read and set again afterwards, so
        // the merge goes to the chosen drive whichever one the reading left selected.
        const std::string here = driveRoot;
        const std::string source = quotedPath(from);
        if (!readLearnedData(from, &data, &error)) return failure(source + ": " + error);
        for (const std::string& line : data.refused.shown)
            std::fprintf(stderr, "morvik: %s: %s; refused\n", source.c_str(), line.c_str());
        // shown may hold fewer lines than count says. With a count of 25 and 20 lines shown, this
        // adds "5 more refused".
        if (data.refused.count > (int)data.refused.shown.size())
            std::fprintf(stderr, "morvik: %s: %d more refused\n", source.c_str(),
                         data.refused.count - (int)data.refused.shown.size());
        setDrive(here);
        if (!mergeLearnedData(data, &error)) return failure(error);
        std::printf("merged %zu records and %zu LTM lists from %s\n", data.records.size(), data.lists.size(),
                    from);
        // By now the accepted entries are merged and reported. The status is still 1, so that a
        // caller notices that the source was damaged.
        if (data.refused.count > 0)
            return failure(source + ": " + std::to_string(data.refused.count) + " damaged entr" +
                           (data.refused.count == 1 ? "y" : "ies") + " refused");
    } else if (command == "merge") {
        const int merged = mergeSwapFiles(&error);
        // The count is printed before the error is looked at, so files merged ahead of a failure
        // are still reported.
        std::printf("merged %d swap file%s\n", merged, merged == 1 ? "" : "s");
        if (!error.empty()) return failure(error);
    } else if (command == "show") {
        std::vector<std::string> lines;
        // The lines are gathered first and printed only on success, so a failed lookup puts
        // nothing on standard output.
        if (!describePosition(key, &lines, &error)) return failure(error);
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    } else if (command == "export") {
        int records = 0, lists = 0;
        if (!exportDatabase(argument, &records, &lists, &error)) return failure(error);
        std::printf("exported %d records and %d LTM lists\n", records, lists);
    } else {
        int records = 0, lists = 0;
        std::vector<std::string> refused;
        const bool ok = importDatabase(argument, &records, &lists, &refused, &error);
        // Refused lines are named before ok is tested, so they appear even when the import as a
        // whole fails.
        for (const std::string& line : refused) std::fprintf(stderr, "morvik: %s\n", line.c_str());
        if (!ok) return failure(error);
        std::printf("imported %d records and %d LTM lists; %zu line%s refused\n", records, lists,
                    refused.size(), refused.size() == 1 ? "" : "s");
        // An import that refused some lines still prints its counts, but ends with status 1.
        if (!refused.empty()) return 1;
    }
    return 0;
}
