#!/usr/bin/env python3
"""Writes search/keyTable.cpp: the 768 position-key numbers.

Run once by hand; the build never runs it. The table is part of the learning
database format (file names and the key index depend on it), so the committed
file must not be regenerated unless every database is to be thrown away.

The numbers come from splitmix64 with a fixed seed, high 32 bits of each output.
Five entries have fixed values; a draw that is zero, repeats an earlier number
or equals a fixed value is skipped.
"""

import os
import sys

SEED = 0x6D6F72766B657973
COUNT = 768
FIXED = {
    0: 0x2923BE84,    # white king a1
    1: 0xE16CD6AE,    # white king a2
    8: 0xB3124DC8,    # white king b1
    355: 0xFFD9BDE4,  # white pawn e4
    767: 0x622D42D5,  # black pawn h8
}
MASK64 = (1 << 64) - 1


def splitmix64(state):
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK64
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        yield z ^ (z >> 31)


def make_table():
    draws = splitmix64(SEED)
    used = set(FIXED.values())
    table = []
    for index in range(COUNT):
        if index in FIXED:
            table.append(FIXED[index])
            continue
        while True:
            value = next(draws) >> 32
            if value != 0 and value not in used:
                break
        used.add(value)
        table.append(value)
    return table


def check(table):
    assert len(table) == COUNT
    assert len(set(table)) == COUNT, "values repeat"
    assert all(v != 0 for v in table), "a value is zero"
    for index, value in FIXED.items():
        assert table[index] == value, f"index {index} moved"
    high = sum(1 for v in table if v & 0x80000000)
    assert abs(high - COUNT / 2) < COUNT / 10, f"high bit set in {high} of {COUNT}"


def write(table, path):
    lines = [
        "// Generated once by scripts/genKeyTable.py (splitmix64 from its fixed seed, high halves, five",
        "// entries fixed); part of the learning database format, so it is never regenerated.",
        '#include "search/hashKey.h"',
        "",
        "const std::uint32_t keyTable[768] = {",
    ]
    for row in range(0, COUNT, 8):
        lines.append("    " + ", ".join("0x%08X" % v for v in table[row:row + 8]) + ",")
    lines.append("};")
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "search", "keyTable.cpp")
    table = make_table()
    check(table)
    write(table, path)
    checksum = 0
    for v in table:
        checksum = ((checksum * 31) + v) & 0xFFFFFFFF
    print(f"wrote {path}: {COUNT} values, checksum 0x{checksum:08X}")


if __name__ == "__main__":
    main()
