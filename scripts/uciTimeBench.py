#!/usr/bin/env python3
"""How Morvik uses its time over the UCI protocol, on the real clock.

1. "go movetime N" for N = 100, 500 and 1000 on fixed positions, each on a
   fresh table: the wall time from sending "go" to reading "bestmove".
2. Games at 10 s + 0.1 s a move against the Debian package stockfish at its
   lowest skill, both on clocks kept here: the time each answer took and the
   least time Morvik had left.

Usage: scripts/uciTimeBench.py [--games N] [--repeats R]
(needs a Release build: make build). Run it pinned, e.g. taskset -c 2,3.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MORVIK = os.path.join(ROOT, "build", "release", "bin", "morvik")

POSITIONS = [
    "startpos",
    "fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
]


class Engine:
    def __init__(self, argv):
        self.p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait_for(self, prefix):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine output ended")
            if line.startswith(prefix):
                return line.strip()

    def close(self):
        try:
            self.send("quit")
        except BrokenPipeError:
            pass
        self.p.wait(timeout=10)


def movetime_bench(repeats):
    morvik = Engine([MORVIK, "uci"])
    morvik.send("uci")
    morvik.wait_for("uciok")
    print("movetime ms   answers   min ms  median ms   max ms")
    for movetime in (100, 500, 1000):
        took = []
        for _ in range(repeats):
            for position in POSITIONS:
                morvik.send("ucinewgame")
                morvik.send("position " + position)
                morvik.send("isready")
                morvik.wait_for("readyok")
                start = time.monotonic()
                morvik.send("go movetime %d" % movetime)
                morvik.wait_for("bestmove")
                took.append((time.monotonic() - start) * 1000)
        print("%11d %9d %8.1f %10.1f %8.1f" % (movetime, len(took), min(took), statistics.median(took), max(took)))
    morvik.close()


def opponent_command():
    path = shutil.which("stockfish") or "/usr/games/stockfish"
    return [path], ["setoption name Threads value 1", "setoption name Skill Level value 0"]


def play_game(opponent, morvik_white):
    morvik = Engine([MORVIK, "uci"])
    argv, setup = opponent_command()
    other = Engine(argv)
    for e, lines in ((morvik, []), (other, setup)):
        e.send("uci")
        e.wait_for("uciok")
        for line in lines:
            e.send(line)
        e.send("ucinewgame")
        e.send("isready")
        e.wait_for("readyok")
    clocks = [10000.0, 10000.0]  # white, black, milliseconds
    moves = []
    took = []
    least = clocks[0 if morvik_white else 1]
    result = "move limit"
    for ply in range(300):
        white = ply % 2 == 0
        mover = morvik if white == morvik_white else other
        mover.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        start = time.monotonic()
        mover.send("go wtime %d btime %d winc 100 binc 100" % (max(clocks[0], 1), max(clocks[1], 1)))
        answer = mover.wait_for("bestmove").split()
        used = (time.monotonic() - start) * 1000
        side = 0 if white else 1
        clocks[side] -= used
        if mover is morvik:
            took.append(used)
            least = min(least, clocks[side])
        if clocks[side] < 0:
            result = ("Morvik" if mover is morvik else opponent) + " lost on time"
            break
        clocks[side] += 100
        if len(answer) < 2 or answer[1] in ("0000", "(none)"):
            result = ("Morvik" if mover is morvik else opponent) + " has no move (mated or stalemated)"
            break
        moves.append(answer[1])
    morvik.close()
    other.close()
    return result, len(moves), took, least


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    if not os.access(MORVIK, os.X_OK):
        sys.exit("uciTimeBench: build first (make build)")
    movetime_bench(args.repeats)
    print()
    print("10+0.1 against stockfish: game, plies, Morvik's answers, median / max ms an answer, least ms left, end")
    for game in range(args.games):
        result, plies, took, least = play_game("stockfish", game % 2 == 0)
        print("%d %s %4d %4d %8.1f %8.1f %8.0f  %s" % (
            game + 1, "white" if game % 2 == 0 else "black", plies, len(took),
            statistics.median(took) if took else 0, max(took) if took else 0, least, result))


if __name__ == "__main__":
    main()
