// The database tools: a check of the learning database on the drive and its
// figures; both only read. Sound: every tt.key entry ascends strictly and names
// a tt.dat record of its key, every LTM list ascends inside tt.dat, every file
// is whole records, and no tt.new is left.
#pragma once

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
