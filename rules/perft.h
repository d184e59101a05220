// Legal-move path counts, the standard check of a move generator.
#pragma once

#include "rules/position.h"

#include <cstdint>

// Number of legal move sequences of the given length from position.
std::uint64_t perft(const Position& position, int depth);
