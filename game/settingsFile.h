// The settings kept between runs of the game: one module reads and writes
// the settings file ($XDG_CONFIG_HOME/morvik/settings, else
// ~/.config/morvik/settings), a text of "key value" lines, one for each row
// of its table; a new setting is one row there. The game reads it once at
// start-up and writes it (a temporary file renamed over it) whenever the
// settings differ from what it holds. Nothing is kept until keepSettingsIn
// names the file: the engine protocol, the tests and the text modes never
// read or write it.
#pragma once

#include <string>
#include <vector>

// The file the game keeps its settings in.
std::string settingsFilePath();

// Settings files longer than this are damaged.
inline constexpr std::size_t SettingsFileLimit = 64u << 10;

// Reads a settings text: every setting it names takes its value. Blank lines
// and lines starting with '#' say nothing; a key the table does not know is
// passed over and its line kept in *unknown (when given), so that it is
// written back. A damaged text (a line without a value, a value out of its
// range or of the wrong kind, a byte that is no text) sets nothing: false,
// with *problem one line naming the line ("line 3: level must be 1 to 6").
bool readSettingsText(const std::string& text, std::string* problem,
                      std::vector<std::string>* unknown = nullptr);
// The settings as the file holds them: a comment, one line per row of the
// table in its order, then the unknown lines.
std::string settingsText(const std::vector<std::string>& unknown = {});

// From now on the settings are kept in path: the login name becomes the
// player's name, the file is read (a missing one is a first run and says
// nothing), and every later change is written there. A file that cannot be
// read or is damaged leaves the start values; its message waits for the
// screen (takeSettingsProblem). A damaged file is moved aside to
// path.damaged before the first write replaces it; an unreadable one is
// never written.
void keepSettingsIn(const std::string& path);
// Writes the settings when they differ from what the file was last known to
// hold (the game calls it whenever it waits for input); nothing when no file
// is kept. A write that fails is said once, as takeSettingsProblem gives it.
void saveChangedSettings();
// No file kept any more (tests).
void stopKeepingSettings();
// The message of the last problem with the file, once; "" when there is none.
std::string takeSettingsProblem();
