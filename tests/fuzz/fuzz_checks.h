// What the fuzz targets share: a check that ends the run where an invariant fails, and the
// number of lines a file's text holds, which every finding's line must lie within.
#pragma once

#include <cstdlib>
#include <string>

inline void check(bool holds) {
    if (!holds) std::abort();
}

inline int lineCount(const std::string& text) {
    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    return lines;
}
