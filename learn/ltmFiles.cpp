#include "learn/ltmFiles.h"

#include "core/fatalExit.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "search/cacheRecord.h"
#include "search/learningFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <signal.h>
#include <unistd.h>
#include <vector>

std::int16_t swapCounter = 0;

namespace {

// Why move cannot be the move of a record: "" when its piece can make it.
std::string moveProblem(const Move& m, unsigned pieceBits) {
    if (m.fromFile > 7 || m.fromRank > 7 || m.toFile > 7 || m.toRank > 7)
        return "the move's squares are off the board";
    if (m.piece < WhiteKing || m.piece > BlackPawn) return "the move has no piece";
    if (pieceBits >> 13 != 0) return "the move's unused bits are set";
    const bool white = m.piece <= WhitePawn;
    const int kind = (m.piece - 1) % 6; // 0 king, 1 queen, 2 rook, 3 bishop, 4 knight, 5 pawn
    const int df = m.toFile - m.fromFile, dr = m.toRank - m.fromRank;
    const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
    if (m.captured != Empty) {
        if (m.captured > BlackPawn || (m.captured <= WhitePawn) == white)
            return "the move takes its own side";
        if (m.captured == WhiteKing || m.captured == BlackKing) return "the move takes a king";
    }
    const int lastRank = white ? 7 : 0, step = white ? 1 : -1;
    if (m.promotion != Empty) {
        const PieceCode own = white ? WhiteKing : BlackKing;
        if (kind != 5 || m.toRank != lastRank || m.promotion <= own || m.promotion > own + 4)
            return "the move's promotion does not fit";
    } else if (kind == 5 && m.toRank == lastRank) {
        return "a pawn reaches the last rank without promotion";
    }
    if (m.enPassant && (kind != 5 || adf != 1 || dr != step || m.fromRank != (white ? 4 : 3) ||
                        m.captured != (white ? BlackPawn : WhitePawn)))
        return "the en passant move does not fit";
    bool fits = false;
    switch (kind) {
    case 0:
        fits = (adf <= 1 && adr <= 1) || (m.fromFile == 4 && m.fromRank == (white ? 0 : 7) && dr == 0 &&
                                          adf == 2 && m.captured == Empty);
        break;
    case 1: fits = adf == adr || df == 0 || dr == 0; break;
    case 2: fits = df == 0 || dr == 0; break;
    case 3: fits = adf == adr; break;
    case 4: fits = (adf == 1 && adr == 2) || (adf == 2 && adr == 1); break;
    default: {
        const bool start = m.fromRank == (white ? 1 : 6);
        fits = m.fromRank != lastRank && m.fromRank != (white ? 0 : 7) &&
               ((dr == step && adf == 0 && m.captured == Empty) ||
                (dr == 2 * step && adf == 0 && start && m.captured == Empty) ||
                (dr == step && adf == 1 && m.captured != Empty));
    }
    }
    if (df == 0 && dr == 0) fits = false;
    if (fits) return "";
    static constexpr const char* Kinds[6] = {"a king", "a queen", "a rook", "a bishop", "a knight", "a pawn"};
    const char squares[] = {(char)('a' + m.fromFile), (char)('1' + m.fromRank), (char)('a' + m.toFile),
                            (char)('1' + m.toRank), 0};
    return std::string(Kinds[kind]) + " cannot move " + squares;
}

} // namespace

std::string recordProblem(const CacheEntry& record) {
    const int bound = entryBound(record), depth = entryDepth(record), score = entryScore(record);
    if (bound != LowerBound && bound != UpperBound && bound != ExactScore)
        return "bound " + std::to_string(bound) + " is not a bound the search stores";
    if (depth < 1) return "depth 0 is not a depth the search stores";
    if (score < -ScoreLimit || score > ScoreLimit)
        return "score " + std::to_string(score) + " is outside the search's range";
    if ((record.flags & ~LearnFlag) != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "flags %02x are not a learning record's", record.flags);
        return text;
    }
    Move m{};
    unpackMove(record, m);
    return moveProblem(m, wordValue(record.movePieces));
}

std::string ltmFileName(HashKey key) {
    char name[16];
    std::snprintf(name, sizeof name, "%lx.ltm", (unsigned long)key);
    return name;
}

std::string ltmFilePath(HashKey key) {
    return std::string(LtmDirectory) + "\\" + ltmFileName(key);
}

std::string swapFileName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%d.dat", number);
    return name;
}

std::string swapFilePath(int number) {
    return std::string(SwapDirectory) + "\\" + swapFileName(number);
}

bool parseHexKey(const std::string& text, HashKey* key) {
    if (text.empty() || text.size() > 8) return false;
    HashKey k = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        k = k << 4 | (HashKey)digit;
    }
    *key = k;
    return true;
}

bool parseLtmFileName(const std::string& name, HashKey* key) {
    if (name.size() < 5 || name.size() > 12 || name.compare(name.size() - 4, 4, ".ltm") != 0) return false;
    HashKey k = 0;
    if (!parseHexKey(name.substr(0, name.size() - 4), &k)) return false;
    if (ltmFileName(k) != name) return false; // leading zeros
    *key = k;
    return true;
}

bool parseSwapFileName(const std::string& name, int* number) {
    if (name.size() < 5 || name.size() > 13 || name.compare(name.size() - 4, 4, ".dat") != 0) return false;
    const std::size_t digits = name.size() - 4;
    int n = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        n = n * 10 + (name[i] - '0');
    }
    if (swapFileName(n) != name) return false;
    *number = n;
    return true;
}

bool parsePendingSwapName(const std::string& name, bool* live) {
    if (name.size() < 6 || name.size() > 16 || name[0] != 'w' ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    long pid = 0;
    for (std::size_t i = 1; i + 4 < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        pid = pid * 10 + (name[i] - '0');
    }
    *live = pid > 0 && (kill((pid_t)pid, 0) == 0 || errno == EPERM);
    return true;
}

namespace {

// The lowest (or highest) swap number of the directory; -1 when none.
int extremeSwapNumber(bool highest) {
    int found = -1;
    for (const std::string& name : listDirectory(SwapDirectory)) {
        int n = 0;
        if (!parseSwapFileName(name, &n) || !fileExists(swapFilePath(n))) continue;
        if (found < 0 || (highest ? n > found : n < found)) found = n;
    }
    return found;
}

} // namespace

int lowestSwapNumber() {
    return extremeSwapNumber(false);
}

int highestSwapNumber() {
    return extremeSwapNumber(true);
}

void resetSwapCounter() {
    // Past 32767 there is no number to give: -1, no more swap files.
    const int next = highestSwapNumber() + 1;
    swapCounter = (std::int16_t)(next > INT16_MAX ? -1 : next);
}

namespace {

void warnOnStandardError(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// The swap file being written, under a name that is no swap file's.
std::string pendingSwapPath() {
    char name[32];
    std::snprintf(name, sizeof name, "w%ld.tmp", (long)getpid());
    return std::string(SwapDirectory) + "\\" + name;
}

} // namespace

void (*learningWarning)(const std::string& text) = warnOnStandardError;

bool readLongTermMemory(HashKey key, LongTermList* out) {
    out->count = 0;
    // The list of the position and the store; a list that is no regular file
    // is damage, a missing one or a missing store is nothing learnt.
    DriveFile list = openForReading(ltmFilePath(key));
    if (!isOpen(list)) {
        if (pathExists(ltmFilePath(key)))
            learningWarning(std::string(ReadLtmWarningText) + " ltm.dat/" + ltmFileName(key) + ": " +
                            lastFileError + "; skipped");
        return false;
    }
    DriveFile store = openForReading(StorePath);
    if (!isOpen(store)) {
        closeFile(list);
        return false;
    }
    // Whole entries only; the merge never writes more than MaxListRecords.
    std::uint8_t entries[MaxListRecords * LtmEntryBytes];
    const std::size_t count = readAt(list, 0, entries, sizeof entries) / LtmEntryBytes;
    const std::int64_t storeRecords = std::max<std::int64_t>(fileSize(store), 0) / RecordBytes;
    // Every record is read before any is loaded: a list that names one outside
    // the store is damaged, and nothing of it is used.
    std::uint8_t bytes[MaxListRecords][RecordBytes];
    std::size_t loaded = 0;
    for (; loaded < count; ++loaded) {
        const std::int32_t r = (std::int32_t)readLe32(entries + loaded * LtmEntryBytes);
        if (r < 0 || r >= storeRecords ||
            readAt(store, (std::int64_t)RecordBytes * r, bytes[loaded], RecordBytes) <
                (std::size_t)RecordBytes)
            break;
    }
    closeFile(list);
    closeFile(store);
    if (loaded < count) {
        learningWarning(std::string(ReadLtmWarningText) + " ltm.dat/" + ltmFileName(key) + ": entry " +
                        std::to_string(loaded) + " is outside tt.dat; the list is skipped");
        return false;
    }
    // A damaged record of the store is left out; the list's others are sound.
    std::size_t damaged = 0, firstDamaged = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CacheEntry record = entryFromBytes(bytes[i]);
        if (recordProblem(record).empty())
            out->records[out->count++] = record;
        else if (damaged++ == 0)
            firstDamaged = i;
    }
    if (damaged > 0)
        learningWarning(std::string(ReadLtmWarningText) + " ltm.dat/" + ltmFileName(key) + ": entry " +
                        std::to_string(firstDamaged) + " names a damaged record of tt.dat (" +
                        recordProblem(entryFromBytes(bytes[firstDamaged])) + "); " + std::to_string(damaged) +
                        " left out");
    return true;
}

namespace {

// Whether the used-up numbers have been said since a swap file last took one.
bool swapNumbersSaid = false;

std::int16_t nextSwapNumber(int number) {
    return (std::int16_t)(number >= INT16_MAX ? -1 : number + 1);
}

// The numbers are used up: said once, and merged where the mode can.
void noteSwapNumbersUsedUp() {
    if (swapNumbersSaid) return;
    swapNumbersSaid = true;
    if (!swapNumbersUsedUp) {
        learningWarning(SwapNumbersUsedUpText);
    } else if (swapNumbersUsedUp()) {
        resetSwapCounter();
    }
}

} // namespace

bool (*swapNumbersUsedUp)() = nullptr;

void writeSwapFile(const LearntRecords& records) {
    // The directories may have gone since start-up; the file goes nowhere else.
    if (!ensureDatabaseSkeleton()) return;
    // Nothing of this search was learnt: no file, and the number stays free.
    if (!records.learnt) return;

    // The root's record, then the other learning records in slot order.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(((std::size_t)records.slotCount + 1) * RecordBytes);
    auto append = [&bytes](const CacheEntry& e) {
        std::uint8_t b[RecordBytes];
        entryToBytes(e, b);
        bytes.insert(bytes.end(), b, b + RecordBytes);
    };
    if (records.root) append(*records.root);
    for (int i = 0; i < records.lineCount; ++i) append(records.line[i]);
    for (std::uint32_t i = 0; i < records.slotCount; ++i)
        if (isOtherLearntRecord(records, records.slots[i])) append(records.slots[i]);

    // Written whole under a name of this process, then given the first free
    // number above every swap file present: other processes writing swap
    // files and a merge taking them see only complete files, and never two
    // under one number. A file that was not written whole takes no number.
    const std::string pending = pendingSwapPath();
    deleteFile(pending); // a leftover of this process id
    DriveFile file = createNewFile(pending);
    if (!isOpen(file)) return;
    const bool written = bytes.empty() || writeAt(file, 0, bytes.data(), bytes.size());
    closeFile(file);
    if (written) {
        resetSwapCounter();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            if (swapCounter < 0) noteSwapNumbersUsedUp();
            if (swapCounter < 0) break;
            if (publishFile(pending, swapFilePath(swapCounter))) {
                swapCounter = nextSwapNumber(swapCounter);
                swapNumbersSaid = false;
                return;
            }
            // Taken meanwhile by another process: a higher number; else a failure.
            if (!pathExists(swapFilePath(swapCounter))) break;
            const std::int16_t taken = swapCounter;
            resetSwapCounter();
            if (swapCounter >= 0 && swapCounter <= taken) swapCounter = nextSwapNumber(taken);
        }
    }
    deleteFile(pending);
}

std::string databaseSkeletonProblem() {
    return "cannot make the learning database in " + quotedPath(driveRoot) + " (" + lastFileError + ")";
}

bool installLearningFileOps() {
    const bool made = ensureDatabaseSkeleton();
    resetSwapCounter();
    installLearningFiles({readLongTermMemory, writeSwapFile});
    return made;
}

bool useDriveArgument(const char* directory, std::string* error) {
    if (!directory || !*directory) {
        *error = "--drive needs a directory";
        return false;
    }
    setDrive(directory);
    if (!installLearningFileOps()) {
        *error = databaseSkeletonProblem();
        return false;
    }
    return true;
}
