#pragma once

#include "common/Console.h"

#include <string>

// Text made of whole lines (a report, a table), printed on standard output one line at a time.
inline void outLines(const std::string& text)
{
    std::string::size_type start = 0;
    while (start < text.size()) {
        const std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            outLine(text.substr(start));
            return;
        }
        outLine(text.substr(start, end - start));
        start = end + 1;
    }
}
