// Golden screenshots: the screen compared pixel for pixel with
// tests/golden/<name>.png. MORVIK_UPDATE_GOLDEN=1 rewrites the file instead
// (and skips the test), to accept a new look on purpose.
#pragma once

#include <string>

void expectScreenMatchesGolden(const std::string& name);
