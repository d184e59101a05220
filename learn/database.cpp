/*
 * Checks the learning database on the drive, counts its parts, shows what it holds for one
 * position, and turns it into text and back. checkDatabase goes from the folders to the store
 * tt.dat and then to what points into it: the index and the lists are held against the keys read
 * from the store, so they are checked only when the store is usable. The per-file checks share one
 * vector of problem lines and append to it through a FileProblems each. Export and import meet in
 * recordLine: export writes its text, and import rebuilds that text from a line's bytes and
 * compares. Import gathers the accepted lines first and hands them to the merge in one call at the
 * end.
 */
#include "learn/database.h"

#include "rules/fen.h"

#include "core/textLines.h"
#include "learn/ltmFiles.h"
#include "learn/merge.h"
#include "platform/files.h"
#include "search/cacheRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

// Lines shown per file; the rest are counted.
constexpr int ProblemsShownPerFile = 10;

// The problems of one file: the first few in full, then a count.
struct FileProblems {
    // Not owned: the vector must outlive this object, because the destructor may still append to
    // it.
    std::vector<std::string>* problems;
    std::string file;
    // Goes on counting past the shown limit. The checks also read it to learn whether the file has
    // had a problem so far.
    int count = 0;

    // The attribute counts the hidden this as argument 1, so format is 2 and the values start at
    // 3. A problem past the limit is counted but not formatted; text longer than 199 characters is
    // cut.
    [[gnu::format(printf, 2, 3)]] void add(const char* format, ...) {
        if (++count > ProblemsShownPerFile) return;
        char text[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        problems->push_back(file + ": " + text);
    }
    // Runs at the end of the scope, so also on an early return or continue, and the summary lands
    // right after the file's own lines. With 13 problems, 10 are shown and this adds "3 more
    // problems". A copy of the object would add the summary a second time.
    ~FileProblems() {
        if (count > ProblemsShownPerFile)
            problems->push_back(file + ": " + std::to_string(count - ProblemsShownPerFile) +
                                " more problems");
    }
};

// A name found in a directory as a problem line shows it: as it is when it
// is printable, else quoted with its other bytes as \xNN, so that a line
// stays one line.
std::string shownName(const std::string& name) {
    // A quote or a backslash also forces the quoted form, so that a plain name cannot be mistaken
    // for a quoted one.
    for (char c : name)
        if ((unsigned char)c < 0x20 || (unsigned char)c >= 0x7f || c == '\'' || c == '\\')
            return quotedField(name);
    return name;
}

std::string inDatabase(const std::string& name) {
    return std::string(DatabaseFolder) + name;
}

// The key of every whole record of tt.dat; none when tt.dat is larger than the
// format can number or a record cannot be read.
std::vector<HashKey> storeKeys() {
    DriveFile store = openForReading(StorePath);
    const std::int64_t size = fileSize(store);
    std::vector<HashKey> keys;
    // The division drops an unfinished record at the end: 30 bytes give 2 records of 12. The limit
    // is tested before anything is read, so an oversized file costs no memory here.
    if (size >= 0 && size / RecordBytes <= MaxStoreRecords) keys = readStoreKeys(store, size / RecordBytes);
    closeFile(store);
    return keys;
}

// Each of the first records of a file of records through the record check,
// read in pieces.
void checkRecords(FileProblems& p, const char* path, std::int64_t records) {
    DriveFile file = openForReading(path);
    constexpr std::int64_t Chunk = 4096;
    // One buffer of 4096 records serves the whole file, however large it is. With 5000 records the
    // first round reads 4096 and the second the remaining 904.
    std::vector<std::uint8_t> bytes(Chunk * RecordBytes);
    for (std::int64_t first = 0; isOpen(file) && first < records; first += Chunk) {
        const std::int64_t n = std::min(Chunk, records - first);
        const std::size_t got =
            readAt(file, first * RecordBytes, bytes.data(), (std::size_t)(n * RecordBytes));
        // Goes by the bytes that arrived, not by those asked for, so a short read never passes
        // stale buffer contents to the record check.
        for (std::int64_t r = 0; (std::size_t)((r + 1) * RecordBytes) <= got; ++r) {
            const CacheEntry e = entryFromBytes(&bytes[(std::size_t)(r * RecordBytes)]);
            // The number shown is first + r, the record's place in the file and not in the piece:
            // r = 4 in the second piece is record 4100.
            if (const std::string problem = recordProblem(e); !problem.empty())
                p.add("record %lld (key %lx): %s", (long long)(first + r), (unsigned long)entryKey(e),
                      problem.c_str());
        }
    }
    closeFile(file);
}

// Whether the index and the lists can be checked against the store: its size
// can be read and numbered.
bool checkStore(std::vector<std::string>& problems) {
    FileProblems p{&problems, "tt.dat"};
    const std::int64_t size = pathSize(StorePath);
    const std::string problem =
        size < 0 && !pathExists(StorePath) ? "missing" : fileProblem(StorePath, false);
    if (size < 0 || !problem.empty())
        p.add("%s", problem.c_str());
    else if (size / RecordBytes > MaxStoreRecords)
        p.add("%lld bytes, more records than the format can number", (long long)size);
    else if (size % RecordBytes != 0)
        p.add("%lld bytes, not a whole number of %d-byte records", (long long)size, RecordBytes);
    // Bytes left over after the last whole record are reported above but do not make the store
    // unusable: the whole records keep their numbers, so the index and the lists can still be
    // checked against them.
    const bool usable = size >= 0 && size / RecordBytes <= MaxStoreRecords && problem.empty();
    if (usable) checkRecords(p, StorePath, size / RecordBytes);
    return usable;
}

// keys holds the store's keys in record order, so keys[n] is the key of record n. Each entry is
// tested for its order and for its target.
void checkKeyIndex(std::vector<std::string>& problems, const std::vector<HashKey>& keys) {
    FileProblems p{&problems, "tt.key"};
    std::vector<std::uint8_t> bytes;
    if (!pathExists(KeyIndexPath)) return; // none yet: nothing merged
    const std::int64_t size = pathSize(KeyIndexPath);
    // Tested by size before the file is read into memory. A negative size passes here and is left
    // to the read below.
    if (size / KeyEntryBytes > MaxStoreRecords) {
        p.add("%lld bytes, more entries than the format can number", (long long)size);
        return;
    }
    if (!readFilePrefix(KeyIndexPath, -1, &bytes)) {
        p.add("%s", lastFileError.c_str());
        return;
    }
    if (bytes.size() % KeyEntryBytes != 0)
        p.add("%zu bytes, not a whole number of %d-byte entries", bytes.size(), KeyEntryBytes);
    // Stops at the last whole entry; the odd bytes behind it have been reported above.
    for (std::size_t i = 0; (i + 1) * KeyEntryBytes <= bytes.size(); ++i) {
        const KeyIndexEntry e = keyEntryFromBytes(&bytes[i * KeyEntryBytes]);
        const unsigned long key = e.key;
        if (i > 0) {
            const KeyIndexEntry before = keyEntryFromBytes(&bytes[(i - 1) * KeyEntryBytes]);
            // Equal keys count as a problem too, since the keys must ascend strictly. Each entry
            // is compared only with its neighbour: for 5, 20, 9, 12 the entry with 9 is reported,
            // but not the one with 12, although it is below 20.
            if (e.key <= before.key)
                p.add("entry %zu (key %lx) is not above entry %zu (key %lx)", i, key, i - 1,
                      (unsigned long)before.key);
        }
        // The range test has to come first, because the next branch uses the record number as a
        // subscript into keys.
        if (e.record < 0 || (std::size_t)e.record >= keys.size())
            p.add("entry %zu (key %lx) points at record %ld, outside tt.dat (%zu records)", i, key,
                  (long)e.record, keys.size());
        else if (keys[(std::size_t)e.record] != e.key)
            p.add("entry %zu (key %lx) points at record %ld, which holds key %lx", i, key, (long)e.record,
                  (unsigned long)keys[(std::size_t)e.record]);
    }
}

// records is the number of records in the store; a valid entry lies between 0 and records - 1.
// Each list gets its own FileProblems, so one badly damaged list cannot crowd out the lines of the
// others.
void checkLtmLists(std::vector<std::string>& problems, std::size_t records) {
    for (const std::string& name : listDirectory(LtmDirectory)) {
        FileProblems p{&problems, "ltm.dat/" + shownName(name)};
        // The path takes the name as the directory gives it; shownName is for the problem lines
        // alone and might name no file.
        const std::string path = std::string(LtmDirectory) + "\\" + name;
        HashKey key = 0;
        std::vector<std::uint8_t> bytes;
        const std::int64_t size = pathSize(path);
        if (!parseLtmFileName(name, &key))
            p.add("not the name of an LTM list");
        else if (!readFilePrefix(path, (MaxListRecords + 1) * LtmEntryBytes, &bytes))
            p.add("not a readable file (%s)", lastFileError.c_str());
        // A file with a wrong name or one that cannot be read ends here, since neither size nor
        // bytes can be relied on for the steps below.
        if (p.count > 0) continue;
        if (size % LtmEntryBytes != 0)
            p.add("%lld bytes, not a whole number of %d-byte record numbers", (long long)size, LtmEntryBytes);
        // A list longer than any the merge writes is damaged whole: its
        // entries are not gone through one by one.
        if (size / LtmEntryBytes > MaxListRecords) {
            p.add("%lld records, more than the %d a list holds", (long long)(size / LtmEntryBytes),
                  MaxListRecords);
            continue;
        }
        const std::size_t count = bytes.size() / LtmEntryBytes;
        for (std::size_t i = 0; i < count; ++i) {
            // Read as a signed number, so a value with the top bit set turns negative and is
            // caught by the r < 0 test below.
            const std::int32_t r = (std::int32_t)readLe32(&bytes[i * LtmEntryBytes]);
            // Order and range are separate tests, so one entry can give two lines. In a store of
            // 10 records the list 3, 3, 12 gives a repeat for entry 1 and an outside record for
            // entry 2.
            if (i > 0) {
                const std::int32_t before = (std::int32_t)readLe32(&bytes[(i - 1) * LtmEntryBytes]);
                if (r < before)
                    p.add("entry %zu (record %ld) is below entry %zu (record %ld)", i, (long)r, i - 1,
                          (long)before);
                else if (r == before)
                    p.add("entry %zu (record %ld) repeats entry %zu", i, (long)r, i - 1);
            }
            if (r < 0 || (std::size_t)r >= records)
                p.add("entry %zu (record %ld) is outside tt.dat (%zu records)", i, (long)r, records);
        }
    }
}

// Looks at each name in the swap folder, then at whether the files found good could be merged at
// all. waiting counts the good ones.
void checkSwapFiles(std::vector<std::string>& problems) {
    int waiting = 0;
    for (const std::string& name : listDirectory(SwapDirectory)) {
        FileProblems p{&problems, "zuzoswap.dat/" + shownName(name)};
        int number = 0;
        const std::string path = std::string(SwapDirectory) + "\\" + name;
        const std::int64_t size = pathSize(path);
        bool live = false;
        // A pending file carries the id of the process writing it. While that process lives the
        // file is work in progress and no problem; it is not counted as waiting either way.
        if (parsePendingSwapName(name, &live)) {
            if (!live) p.add("left over by an interrupted swap write (the next merge removes it)");
            continue;
        }
        if (!parseSwapFileName(name, &number))
            p.add("not the name of a swap file");
        else if (const std::string problem = fileProblem(path, false); size < 0 || !problem.empty())
            p.add("cannot be merged (%s)", problem.c_str());
        else if (size % RecordBytes != 0)
            p.add("%lld bytes, not a whole number of %d-byte records", (long long)size, RecordBytes);
        // The records the merge takes, through the record check.
        if (p.count == 0)
            checkRecords(p, swapFilePath(number).c_str(),
                         std::min<std::int64_t>(size / RecordBytes, MaxListRecords));
        // Asked again because checkRecords may have added problems since the test above: a swap
        // file with one bad record does not count as waiting.
        if (p.count == 0) ++waiting;
    }
    // Swap files that wait for a merge that cannot write.
    if (waiting == 0) return;
    // Obstacles to writing matter only while something waits to be merged, so each line below also
    // says how many files are held up.
    const std::string cannotMerge = "; " + std::to_string(waiting) + " swap files cannot be merged";
    for (const char* directory : {LtmDirectory, SwapDirectory})
        if (directoryExists(directory))
            if (const std::string problem = databaseDirectoryProblem(directory); !problem.empty())
                problems.push_back(problem + cannotMerge);
    // A store that does not exist yet gives no line here; only one that is present and cannot be
    // written does.
    if (fileExists(StorePath))
        if (const std::string problem = fileProblem(StorePath, true); !problem.empty())
            problems.push_back("tt.dat: cannot be written (" + problem + ")" + cannotMerge);
}

// Names are not looked at, so leftovers and foreign files count as well. A size that cannot be
// read, given as negative, adds nothing instead of lowering the sum.
std::int64_t directoryBytes(const char* directory) {
    std::int64_t bytes = 0;
    for (const std::string& name : listDirectory(directory)) {
        const std::int64_t size = pathSize(std::string(directory) + "\\" + name);
        if (size > 0) bytes += size;
    }
    return bytes;
}

} // namespace

// The order of the calls is the order of the lines returned. A problem with the main folder ends
// the check, since everything else lies inside it; a problem with a subfolder is noted and the
// check goes on.
std::vector<std::string> checkDatabase() {
    std::vector<std::string> problems;
    if (const std::string problem = directoryProblem("\\doveruru.dbs"); !problem.empty()) {
        problems.push_back("doveruru.dbs: " + problem);
        return problems;
    }
    for (const char* directory : {"ltm.dat", "zuzoswap.dat"})
        if (const std::string problem = directoryProblem(inDatabase(directory)); !problem.empty())
            problems.push_back(std::string(directory) + ": " + problem);
    const bool storeUsable = checkStore(problems);
    // storeKeys tests the size for itself and gives an empty vector for a store it cannot number,
    // so this call needs no guard.
    const std::vector<HashKey> keys = storeKeys();
    if (storeUsable) checkKeyIndex(problems, keys);
    // A regular file under this name gives way to the next merge. Anything else there, such as a
    // directory, stands in the way of merges, hence the different text.
    if (fileExists(NewKeyIndexPath))
        problems.push_back("tt.new: left over by an interrupted merge (the next merge removes it)");
    else if (pathExists(NewKeyIndexPath))
        problems.push_back("tt.new: " + fileProblem(NewKeyIndexPath, false) + "; merges cannot run");
    if (storeUsable) checkLtmLists(problems, keys.size());
    checkSwapFiles(problems);
    return problems;
}

DatabaseStats databaseStats() {
    DatabaseStats stats{};
    // A size below 0 stands for a file that could not be measured; below it counts as 0 records, 0
    // keys and 0 bytes. A leftover tt.new adds to the bytes but to no count.
    const std::int64_t store = pathSize(StorePath), index = pathSize(KeyIndexPath),
                       fresh = pathSize(NewKeyIndexPath);
    stats.records = store > 0 ? store / RecordBytes : 0;
    stats.keys = index > 0 ? index / KeyEntryBytes : 0;
    HashKey key = 0;
    // The name and the kind are both tested: a directory called 1a.ltm has a list's name but is no
    // list.
    for (const std::string& name : listDirectory(LtmDirectory))
        if (parseLtmFileName(name, &key) && fileExists(std::string(LtmDirectory) + "\\" + name))
            ++stats.ltmLists;
    int number = 0;
    for (const std::string& name : listDirectory(SwapDirectory))
        if (parseSwapFileName(name, &number) && fileExists(swapFilePath(number))) ++stats.swapFiles;
    for (std::int64_t size : {store, index, fresh})
        if (size > 0) stats.bytes += size;
    stats.bytes += directoryBytes(LtmDirectory) + directoryBytes(SwapDirectory);
    return stats;
}

namespace {

// Padded to 8 digits, unlike the names of the list files: key 1a2b is 00001a2b here, while its
// list is 1a2b.ltm.
std::string hex8(HashKey key) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lx", (unsigned long)key);
    return text;
}

// Each value gets its own text, unknown ones with their number, such as bound7. Import compares
// this text, so two values sharing one name would weaken that comparison.
std::string boundName(int bound) {
    switch (bound) {
    case LowerBound: return "lower";
    case UpperBound: return "upper";
    case ExactScore: return "exact";
    case GamePosition: return "game";
    default: return "bound" + std::to_string(bound);
    }
}

// The record's move as e2e4, or 0000 when its squares are off the board.
std::string recordMove(const CacheEntry& e) {
    Move m{};
    unpackMove(e, m);
    // A record without a piece gives 0000 too. The squares are tested before moveText so that it
    // is given only squares on the board.
    if (m.piece == 0 || m.fromFile > 7 || m.fromRank > 7 || m.toFile > 7 || m.toRank > 7) return "0000";
    return moveText(m);
}

// The first six fields are all derived from the record and are there for the reader; the last
// holds its bytes. parseRecordLine compares against this exact text, so a change of the format
// makes import refuse texts exported before it.
std::string recordLine(const CacheEntry& e) {
    std::uint8_t b[RecordBytes];
    entryToBytes(e, b);
    char raw[2 * RecordBytes + 1];
    // Each call writes two digits and a closing zero, which the next call overwrites. The last
    // one, for byte 11, puts its zero at raw[24], which is why raw has one place more than the
    // digits.
    for (int i = 0; i < RecordBytes; ++i) std::snprintf(raw + 2 * i, 3, "%02x", b[i]);
    char flags[4];
    std::snprintf(flags, sizeof flags, "%02x", e.flags);
    return hex8(entryKey(e)) + " " + recordMove(e) + " " + std::to_string(entryScore(e)) + " " +
           std::to_string(entryDepth(e)) + " " + boundName(entryBound(e)) + " " + flags + " " + raw;
}

// Runs of blanks and tabs give no empty words, so each word has at least one character;
// importDatabase relies on this when it looks at w[0][0].
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) w.push_back(line.substr(start, i - start));
    }
    return w;
}

// One record line back into its record; the reason when it does not read.
bool parseRecordLine(const std::vector<std::string>& w, CacheEntry* out, std::string* reason) {
    if (w.size() != 7) {
        *reason = "a record line has 7 fields, this one " + std::to_string(w.size());
        return false;
    }
    const std::string& raw = w[6];
    std::uint8_t b[RecordBytes];
    // The exact length is needed before the loop: it makes each substr below two digits long.
    // parseHexKey by itself would also accept a single digit.
    if (raw.size() != 2 * RecordBytes) {
        *reason = "the bytes are not 24 hexadecimal digits";
        return false;
    }
    for (int i = 0; i < RecordBytes; ++i) {
        HashKey v = 0;
        if (!parseHexKey(raw.substr(2 * (std::size_t)i, 2), &v)) {
            *reason = "the bytes are not 24 hexadecimal digits";
            return false;
        }
        b[i] = (std::uint8_t)v;
    }
    const CacheEntry e = entryFromBytes(b);
    // The bytes decide, and the other fields must be just what recordLine makes of them. A score
    // written 015 is refused where the record gives 15, and so is a field changed without its
    // bytes. Joining the words with single blanks lets the spacing of the line differ.
    if (recordLine(e) != w[0] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[4] + " " + w[5] + " " + raw) {
        *reason = "the fields disagree with the bytes";
        return false;
    }
    *out = e;
    return true;
}

} // namespace

// Looks the key up in the index for the record, then reads the position's list. A missing record
// or an unreadable list becomes a line of the answer; only failures on the store return false.
bool describePosition(HashKey key, std::vector<std::string>* lines, std::string* error) {
    lines->clear();
    std::int64_t size = 0;
    if (!readableStoreSize(&size, error)) return false;
    // The keys serve to check the index; of the records only the shown ones are read.
    DriveFile store = openForReading(StorePath);
    const std::int64_t records = size / RecordBytes;
    const std::vector<HashKey> keys = readStoreKeys(store, records);
    // A short read counts as a failure and leaves the entry untouched.
    const auto readRecord = [&](std::int32_t r, CacheEntry* e) {
        std::uint8_t b[RecordBytes];
        if (readAt(store, (std::int64_t)r * RecordBytes, b, RecordBytes) != (std::size_t)RecordBytes)
            return false;
        *e = entryFromBytes(b);
        return true;
    };
    // Used for the failures after the store was opened, so that each of them closes it and gives
    // the reason in the same form.
    const auto fail = [&] {
        *error = "tt.dat: " + lastFileError;
        closeFile(store);
        return false;
    };
    // Fewer keys than records means that the store was not read to its end; an index checked
    // against a part of the keys would be wrong.
    if (!isOpen(store) || keys.size() != (std::size_t)records) return fail();
    KeyIndex index;
    bool rebuilt = false;
    // The entries must be in place before loadKeyBounds works on the index, and both steps come
    // before findKey.
    index.entries = servingKeyIndex(keys, &rebuilt);
    loadKeyBounds(index, records);
    std::int32_t record = -1;
    CacheEntry own{};
    if (!findKey(index, key, &record))
        lines->push_back("record: none");
    else if (!readRecord(record, &own))
        return fail();
    else
        lines->push_back("record: " + recordMove(own) + " score " + std::to_string(entryScore(own)) +
                         " depth " + std::to_string(entryDepth(own)) + " " + boundName(entryBound(own)));
    const std::string listName = "ltm.dat/" + ltmFileName(key);
    std::vector<std::int32_t> numbers;
    bool damaged = false;
    // Asked first to tell a position without a list from one whose list cannot be read, which gets
    // the reason instead of "none".
    if (!pathExists(ltmFilePath(key))) {
        lines->push_back("list: none");
    } else if (!readFittingList(key, records, &numbers, &damaged)) {
        lines->push_back("list: " + listName + " " + lastFileError);
    } else {
        std::string line =
            "list: " + std::to_string(numbers.size()) + " record" + (numbers.size() == 1 ? "" : "s");
        // The line gives the full count but at most 8 moves. Three records read "list: 3 records,
        // the first: e2e4 d2d4 g1f3"; a single one drops the plural s.
        for (std::size_t i = 0; i < numbers.size() && i < 8; ++i) {
            CacheEntry e{};
            if (!readRecord(numbers[i], &e)) return fail();
            line += (i == 0 ? ", the first: " : " ") + recordMove(e);
        }
        if (damaged) line += " (damaged: entries outside tt.dat left out)";
        lines->push_back(line);
    }
    closeFile(store);
    return true;
}

bool exportDatabase(const std::string& fullPath, int* records, int* lists, std::string* error) {
    std::vector<CacheEntry> store;
    std::vector<KeyIndexEntry> index;
    *records = *lists = 0;
    if (!readDatabase(&store, &index, error)) return false;
    std::string text = "# morvik learning database: key move score depth bound flags bytes; "
                       "ltm position record-keys\n";
    // Goes by the index and not by the store, so the lines come in index order and a record that
    // no entry names is not exported.
    for (const KeyIndexEntry& e : index) {
        text += recordLine(store[(std::size_t)e.record]) + "\n";
        ++*records;
    }
    for (const std::string& name : listDirectory(LtmDirectory)) {
        HashKey key = 0;
        std::vector<std::int32_t> numbers;
        bool damaged = false;
        // A list that cannot be read is passed over and does not stop the export. Of a damaged one
        // the entries that fit the store are still written.
        if (!parseLtmFileName(name, &key) || !fileExists(ltmFilePath(key)) ||
            !readFittingList(key, (std::int64_t)store.size(), &numbers, &damaged))
            continue;
        std::string line = "ltm " + hex8(key);
        // Record numbers hold only for this tt.dat, so a list is written with the keys of its
        // records: the numbers 0 and 3 become the keys of store[0] and store[3].
        for (std::int32_t r : numbers) line += " " + hex8(entryKey(store[(std::size_t)r]));
        text += line + "\n";
        ++*lists;
    }
    // The text is complete in memory before the file is touched. When the write fails, the counts
    // still say what had been gathered.
    if (!writeOutsideFile(fullPath, text)) {
        *error = quotedPath(fullPath) + ": " + lastFileError;
        return false;
    }
    return true;
}

bool importDatabase(const std::string& fullPath, int* records, int* lists, std::vector<std::string>* refused,
                    std::string* error) {
    *records = *lists = 0;
    refused->clear();
    std::string text;
    // The limit passed is 1 << 30, that is 1,073,741,824 bytes.
    if (!readOutsideFile(fullPath, (std::int64_t)1 << 30, &text)) {
        *error = quotedPath(fullPath) + ": " + lastFileError;
        return false;
    }
    LearnedData data;
    std::size_t lineNumber = 0;
    std::string line;
    for (std::size_t at = 0; nextTextLine(text, &at, &line);) {
        // Counted before blank and comment lines are skipped, so the number in a refusal is the
        // line's place in the text.
        ++lineNumber;
        const std::vector<std::string> w = splitWords(line);
        if (w.empty() || w[0][0] == '#') continue;
        std::string reason;
        if (w[0] == "ltm") {
            HashKey position = 0;
            std::vector<HashKey> keys;
            bool ok = w.size() >= 2 && parseHexKey(w[1], &position);
            if (!ok) reason = "an ltm line starts with the position's key";
            // ok has to be tested first: with fewer than 2 words, w.size() - 2 would wrap round to
            // a huge unsigned number.
            if (ok && w.size() - 2 > (std::size_t)MaxListRecords) {
                ok = false;
                reason = "more than " + std::to_string(MaxListRecords) + " records in one list";
            }
            for (std::size_t i = 2; ok && i < w.size(); ++i) {
                HashKey k = 0;
                ok = parseHexKey(w[i], &k);
                // w[2] is the first record key, hence i - 1: in "ltm 1a2b 00000005 zz" the bad
                // word is w[3] and is reported as record key 2.
                if (!ok) reason = "record key " + std::to_string(i - 1) + " is not hexadecimal";
                keys.push_back(k);
            }
            if (ok) {
                data.lists.emplace_back(position, std::move(keys));
                ++*lists;
                // An accepted line leaves here, or by the continue in the record branch; whatever
                // gets past both is refused with its reason.
                continue;
            }
        } else {
            CacheEntry e{};
            if (parseRecordLine(w, &e, &reason)) {
                // A line can agree with its bytes and still hold no learning record, for instance
                // one with the bound "game". The same check as in checkDatabase keeps it out of
                // the merge.
                reason = recordProblem(e);
                if (reason.empty()) {
                    data.records.push_back(e);
                    ++*records;
                    continue;
                }
            }
        }
        refused->push_back("line " + std::to_string(lineNumber) + ": " + reason + ": " + quotedField(line) +
                           " refused");
    }
    // Runs once, after the whole text has been read, and refused lines do not prevent it. The
    // counts tell how many lines were accepted, not what the merge made of them.
    return mergeLearnedData(data, error);
}
