// Settings files: any bytes are read whole or refused with a one-line
// message that changes no setting; what is read writes back to a text that
// reads to the same settings, its unknown lines kept.
#include "core/settings.h"
#include "game/settingsFile.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetSettings();
    const std::string before = settingsText();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    std::vector<std::string> unknown;
    if (readSettingsText(text, &problem, &unknown)) {
        const std::string written = settingsText(unknown);
        resetSettings();
        std::vector<std::string> again;
        if (!readSettingsText(written, &problem, &again) || settingsText(again) != written) std::abort();
    } else if (problem.empty() || problem.find('\n') != std::string::npos || settingsText() != before) {
        std::abort();
    }
    return 0;
}
