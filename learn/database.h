// The database tools: a check of the learning database on the drive and its
// figures; both only read. Sound: every tt.key entry ascends strictly and names
// a tt.dat record of its key, every LTM list ascends inside tt.dat, every file
// is whole records, and no tt.new is left.
#pragma once

#include "search/hashKey.h"

#include <cstdint>
#include <string>
#include <vector>

// One line per problem, in the order found; empty when the database is sound.
// Problems of one file beyond the first few are summed up in one line.
std::vector<std::string> checkDatabase();

struct DatabaseStats {
    std::int64_t records;   // in tt.dat
    std::int64_t keys;      // in tt.key
    std::int64_t ltmLists;  // files in ltm.dat
    std::int64_t swapFiles; // waiting for a merge
    std::int64_t bytes;     // of all these files together
};

DatabaseStats databaseStats();

// db show: what the database holds for the position of key, as lines: its
// record (move in long algebraic notation, score, depth, bound) and its LTM
// list (how many records, the first few moves). False, with a reason, when
// tt.dat cannot be read.
bool describePosition(HashKey key, std::vector<std::string>* lines, std::string* error);

// db export: the database as text, one record a line
//   <key> <move> <score> <depth> <bound> <flags> <the 12 bytes in hexadecimal>
// then one list a line: "ltm <position key> <record key> ...". Lines starting
// with '#' are comments.
bool exportDatabase(const std::string& fullPath, int* records, int* lists, std::string* error);

// db import: such a text through the merge rule (mergeLearnedData). A line
// that does not read whole, or whose fields disagree with its bytes, is
// refused with one line of refused; every other line is taken.
bool importDatabase(const std::string& fullPath, int* records, int* lists, std::vector<std::string>* refused,
                    std::string* error);
