#include "game/settingsFile.h"

#include "core/settings.h"
#include "core/textLines.h"
#include "platform/files.h"
#include "rules/fen.h"

#include <cstdint>

namespace {

// One setting of the file: a number within its range, or the player's name.
struct SettingRow {
    const char* key;
    std::int16_t* number = nullptr;
    std::int32_t* wideNumber = nullptr; // the time per move, the study time
    int min = 0, max = 1;
    bool isName = false;
};

// The file's rows in the order they are written.
const SettingRow Rows[] = {
    {.key = "morvik-plays-white", .number = &morvikPlaysWhite},
    {.key = "time-per-move", .wideNumber = &timePerMove, .min = 1, .max = 999},
    {.key = "game-clock", .number = &gameClockOn},
    {.key = "clock-minutes", .number = &clockMinutes, .min = 1, .max = 999},
    {.key = "clock-increment", .number = &clockIncrement, .min = 0, .max = 999},
    {.key = "level", .number = &playingLevel, .min = LowestLevel, .max = HighestLevel},
    {.key = "learning-mode", .number = &learningMode, .min = LearningOn, .max = LearningOff},
    {.key = "study-time", .wideNumber = &studyTime, .min = 0, .max = 999},
    {.key = "thinking-display", .number = &thinkingDisplay},
    {.key = "board-flipped", .number = &boardFlipped},
    {.key = "coordinates", .number = &showCoordinates},
    {.key = "target-dots", .number = &showTargetSquares},
    {.key = "slide-morvik-moves", .number = &slideMorvikMoves},
    {.key = "player-name", .isName = true},
};

constexpr const char* Header = "# Morvik's settings, written by the game: one \"key value\" a line.\n";

// The file being kept: where, what it was last known to hold, and whether it
// may be written.
struct KeptFile {
    std::string path;
    std::string written;              // the settings as the file holds them, as far as known
    std::vector<std::string> unknown; // its lines of keys the table does not know
    bool writable = false;
    bool damagedToKeep = false; // moved aside before the first write
    bool writeFailed = false;   // said once
    std::string problem;        // for the screen
};
KeptFile kept;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A value read for a row, applied once the whole text has been found sound.
struct ReadValue {
    const SettingRow* row;
    long number;
    std::string name;
};

// Digits with a minus sign before them where the row goes below zero (the
// beginner levels).
bool readNumber(const std::string& text, const SettingRow& row, long* out) {
    const bool negative = !text.empty() && text[0] == '-' && row.min < 0;
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 9) return false;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < row.min || value > row.max) return false;
    *out = value;
    return true;
}

std::string numberWanted(const SettingRow& row) {
    return std::string(row.key) + " must be " + std::to_string(row.min) + " to " + std::to_string(row.max);
}

} // namespace

std::string settingsFilePath() {
    return defaultConfigFolder() + "/settings";
}

bool readSettingsText(const std::string& text, std::string* problem, std::vector<std::string>* unknown) {
    std::vector<ReadValue> values;
    std::vector<std::string> others;
    const auto fail = [&](int line, const std::string& why) {
        if (problem) *problem = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    if (text.size() > SettingsFileLimit) {
        if (problem) *problem = "longer than " + std::to_string(SettingsFileLimit) + " bytes";
        return false;
    }
    // 1. Each line: its key, blanks, its value; nothing is set yet.
    int lineNumber = 0;
    std::string line;
    for (std::size_t at = 0; nextTextLine(text, &at, &line);) {
        ++lineNumber;
        for (char c : line)
            if ((unsigned char)c < 32 && c != '\t') return fail(lineNumber, "not a line of text");
        std::size_t k = 0;
        while (k < line.size() && isBlank(line[k])) ++k;
        if (k == line.size() || line[k] == '#') continue;
        std::size_t keyEnd = k;
        while (keyEnd < line.size() && !isBlank(line[keyEnd])) ++keyEnd;
        const std::string key = line.substr(k, keyEnd - k);
        std::size_t v = keyEnd;
        while (v < line.size() && isBlank(line[v])) ++v;
        std::size_t valueEnd = line.size();
        while (valueEnd > v && isBlank(line[valueEnd - 1])) --valueEnd;
        const std::string value = line.substr(v, valueEnd - v);
        const SettingRow* row = nullptr;
        for (const SettingRow& r : Rows)
            if (key == r.key) row = &r;
        if (!row) {
            others.push_back(line);
            continue;
        }
        if (value.empty()) return fail(lineNumber, "no value for " + quotedField(key));
        ReadValue read{row, 0, {}};
        if (row->isName) {
            read.name = value;
            bool printable = value.size() < PlayerNameSize;
            for (char c : value) printable = printable && c >= ' ' && c <= '~';
            if (!printable) return fail(lineNumber, "player-name must be printable, at most 31 characters");
        } else if (!readNumber(value, *row, &read.number)) {
            return fail(lineNumber, numberWanted(*row));
        }
        values.push_back(read);
    }
    // 2. A sound text: its values taken, the last of a key repeated.
    for (const ReadValue& read : values) {
        if (read.row->isName)
            setPlayerName(read.name.c_str());
        else if (read.row->wideNumber)
            *read.row->wideNumber = (std::int32_t)read.number;
        else
            *read.row->number = (std::int16_t)read.number;
    }
    if (unknown) *unknown = others;
    return true;
}

std::string settingsText(const std::vector<std::string>& unknown) {
    std::string text = Header;
    for (const SettingRow& row : Rows) {
        text += row.key;
        text += ' ';
        if (row.isName)
            text += playerName;
        else
            text += std::to_string(row.wideNumber ? (long)*row.wideNumber : (long)*row.number);
        text += '\n';
    }
    for (const std::string& line : unknown) text += line + "\n";
    return text;
}

void keepSettingsIn(const std::string& path) {
    kept = KeptFile{};
    kept.path = path;
    // 1. The start values, the login name for the player's.
    if (!setPlayerName(loginName().c_str())) setPlayerName(StartPlayerName);
    // 2. The file: a missing one is a first run.
    const std::string shown = quotedPath(path);
    if (!outsidePathExists(path)) {
        kept.written = settingsText();
        kept.writable = true;
        return;
    }
    std::string text;
    lastFileError.clear();
    if (!readOutsideFile(path, (std::int64_t)SettingsFileLimit, &text)) {
        kept.problem = "The settings file " + shown + " cannot be read (" + lastFileError +
                       ").\n\nMorvik starts with its first settings and keeps none this time.";
        return;
    }
    std::string why;
    if (!readSettingsText(text, &why, &kept.unknown)) {
        kept.problem = "The settings file " + shown + " is damaged (" + why +
                       ").\n\nMorvik starts with its first settings; the file is kept as settings.damaged.";
        kept.written = settingsText();
        kept.writable = kept.damagedToKeep = true;
        return;
    }
    kept.written = settingsText(kept.unknown);
    kept.writable = true;
}

void saveChangedSettings() {
    if (!kept.writable) return;
    const std::string text = settingsText(kept.unknown);
    if (text == kept.written) return;
    // 1. Its folder, where missing; a damaged file moved aside once.
    const std::size_t slash = kept.path.find_last_of('/');
    bool saved = slash == std::string::npos || slash == 0 || makeFolders(kept.path.substr(0, slash));
    if (saved && kept.damagedToKeep) {
        saved = renameOutsideFile(kept.path, kept.path + ".damaged");
        kept.damagedToKeep = !saved;
    }
    // 2. Written beside it and renamed over it.
    saved = saved && writeOutsideFile(kept.path, text);
    if (saved) {
        kept.written = text;
        return;
    }
    // A failed write is said once; later changes are tried again quietly.
    if (!kept.writeFailed)
        kept.problem =
            "The settings cannot be kept in " + quotedPath(kept.path) + " (" + lastFileError + ").";
    kept.writeFailed = true;
    kept.written = text;
}

void stopKeepingSettings() {
    kept = KeptFile{};
}

std::string takeSettingsProblem() {
    std::string problem;
    problem.swap(kept.problem);
    return problem;
}
