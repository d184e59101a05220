// Texts read line by line where they lie (a settings file, a database
// export): no copy of the whole text is made.
#pragma once

#include <cstddef>
#include <string>

// The line of text that starts at *at, without its "\n" or "\r\n", into
// *line, and *at past it; false once *at is at the end. A last line without
// a line end counts.
inline bool nextTextLine(const std::string& text, std::size_t* at, std::string* line) {
    if (*at >= text.size()) return false;
    std::size_t end = text.find('\n', *at);
    if (end == std::string::npos) end = text.size();
    line->assign(text, *at, end - *at);
    *at = end + 1;
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}
