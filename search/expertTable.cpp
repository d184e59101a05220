/*
 * Keeps the expert search's results in one zeroed heap block, reached through the global
 * expertTable. Probe and store pick a bucket from the key and scan its four records, where a bound
 * of 0 marks an empty one. Neither tests for a null block, so resizeExpertTable must have run
 * first.
 */
#include "search/expertTable.h"

#include "core/fatalExit.h"

#include <cstdlib>
#include <cstring>

ExpertTable expertTable = {nullptr, 0, 0, 0};

namespace {

// The bucket count is a power of two, so the mask keeps the key's low bits: 1 MB gives 16384
// buckets and mask 16383.
ExpertBucket& bucketOf(std::uint64_t key) {
    return expertTable.buckets[key & expertTable.bucketMask];
}

std::uint8_t ageOf(const ExpertEntry& e) {
    return (std::uint8_t)(e.boundAge >> 2);
}

} // namespace

void resizeExpertTable(int megabytes) {
    freeExpertTable();
    if (megabytes < 1) megabytes = 1;
    for (int mb = megabytes; mb >= 1; mb /= 2) {
        std::uint64_t count = 1;
        while (count * 2 * sizeof(ExpertBucket) <= (std::uint64_t)mb * 1024 * 1024) count *= 2;
        void* block = std::calloc(count, sizeof(ExpertBucket));
        if (!block) continue;
        expertTable = {(ExpertBucket*)block, count - 1, mb, 0};
        return;
    }
    fatalExit(ShortOfMemoryText);
}

void clearExpertTable() {
    if (!expertTable.buckets) return;
    std::memset(expertTable.buckets, 0, (expertTable.bucketMask + 1) * sizeof(ExpertBucket));
    expertTable.age = 0;
}

void freeExpertTable() {
    std::free(expertTable.buckets);
    expertTable = {nullptr, 0, 0, 0};
}

const ExpertEntry* probeExpertTable(std::uint64_t key) {
    const ExpertBucket& b = bucketOf(key);
    for (const ExpertEntry& e : b.entries)
        if (e.key == key && entryBoundOf(e) != 0) return &e;
    return nullptr;
}

void storeExpertTable(std::uint64_t key, std::uint16_t move, int score, int eval, int depth, int bound) {
    ExpertBucket& b = bucketOf(key);
    ExpertEntry* target = &b.entries[0];
    int worst = 1 << 30;
    for (ExpertEntry& e : b.entries) {
        if (e.key == key || entryBoundOf(e) == 0) {
            target = &e;
            break;
        }
        // Older searches' records go first, then the shallowest.
        const int worth = e.depth - (ageOf(e) != expertTable.age ? 256 : 0);
        // An old record of depth 20 is worth 20 - 256 = -236 and goes before a current one of
        // depth 0.
        if (worth < worst) {
            worst = worth;
            target = &e;
        }
    }
    // A shallower result of the same position keeps a deeper exact record.
    if (target->key == key && entryBoundOf(*target) == 3 && bound != 3 && target->depth > depth + 2) return;
    // Must come before the key is overwritten, or another position's move would be kept.
    if (move == 0 && target->key == key) move = target->move;
    target->key = key;
    target->move = move;
    target->score = (std::int16_t)score;
    target->eval = (std::int16_t)eval;
    target->depth = (std::uint8_t)(depth < 0 ? 0 : depth);
    target->boundAge = (std::uint8_t)(bound | expertTable.age << 2);
}

void ageExpertTable() {
    // Wraps from 63 to 0, since boundAge has six bits for the age.
    expertTable.age = (std::uint8_t)((expertTable.age + 1) & 63);
}
