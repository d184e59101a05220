// How a search reaches the learning files on disk: computeMove loads the
// position's long-term memory before the search and writes a swap file after
// it, through these two operations. The learning-file module installs them at
// start-up; until then they do nothing (nothing is read, nothing written).
#pragma once

#include "search/hashKey.h"

#include <cstdint>

struct LearningFiles {
    // True when the position's long-term memory list was read.
    bool (*readLongTermMemory)(HashKey key);
    void (*writeSwapFile)(HashKey key);
};

inline LearningFiles learningFiles = {nullptr, nullptr};

inline void installLearningFiles(const LearningFiles& files) {
    learningFiles = files;
}
