// The program's one way out on a fatal condition: leave graphics mode if it is
// open, write the condition's text to standard output and end with status 3.
// Nothing is saved and no destructor runs. The toolkit registers how graphics
// mode is left; core knows nothing else of it.
#pragma once

inline constexpr int FatalExitStatus = 3;

inline constexpr const char* ShortOfMemoryText = "\nShort of memory !\n";
inline constexpr const char* SystemCacheOverflowText = "\nSystem Cache Table Overflow !\n";
inline constexpr const char* LearnCacheOverflowText = "\nZuzo Plus Cache Table Overflow !\n";
inline constexpr const char* ReadLtmErrorText = "\nRead LTM error !!\n";
inline constexpr const char* MergeKeysErrorText = "Merge Keys Error !\nKeys equal.\n";

// Leaves graphics mode (when a hook is set), writes message and exits with 3.
[[noreturn]] void fatalExit(const char* message);

// The same, but the screen stays as it is: the text is written over it. Used
// where the condition is reported on the graphics screen itself.
[[noreturn]] void fatalExitOnScreen(const char* message);

// Set by the toolkit while graphics mode is open, cleared when it closes.
void setGraphicsCloseHook(void (*hook)());

// Set by the toolkit while graphics mode is open: writes a text onto the screen.
void setScreenTextHook(void (*hook)(const char* text));
