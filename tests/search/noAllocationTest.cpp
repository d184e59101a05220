// The search makes no allocation: every operator new while a search runs is
// counted. A binary of its own, since it replaces the global allocator.
#include "core/settings.h"
#include "rules/fen.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/expertTable.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
bool counting = false;
long allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(ComputeMove, AllocatesNothing) {
    allocateCacheTable();
    FenPosition fen;
    ASSERT_TRUE(readFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8", &fen, nullptr));
    SearchLimits limits;
    limits.depth = 5;
    for (LearningMode mode : {LearningOff, LearningOn, OnlyLtmToStm, OnlyStmToLtm}) {
        limits.learningMode = mode;
        clearCacheTables();
        allocations = 0;
        counting = true;
        // The search's state is made and released inside: counted too.
        deepen(fen.position, limits);
        counting = false;
        EXPECT_EQ(allocations, 0) << "learning mode " << mode;
    }
    // The expert search too, once its table is made (outside the search).
    resizeExpertTable(1);
    limits.strategy = SearchStrategy::Expert;
    limits.depth = 9;
    for (LearningMode mode : {LearningOff, LearningOn}) {
        limits.learningMode = mode;
        clearExpertTable();
        allocations = 0;
        counting = true;
        deepen(fen.position, limits);
        counting = false;
        EXPECT_EQ(allocations, 0) << "expert search, learning mode " << mode;
    }
    freeExpertTable();
    freeCacheTable();
}

} // namespace
