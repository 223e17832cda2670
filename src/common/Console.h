#pragma once

#include <iostream>

// Every report of the program is one whole line, flushed at once, with no prefix of its own:
// progress and load reports on standard output, shader and camera-path problems on standard error.
// Floats use the stream's default formatting (general notation, six significant digits).
template <typename... Parts>
void printLine(std::ostream& stream, const Parts&... parts)
{
    (stream << ... << parts) << std::endl;
}

template <typename... Parts>
void outLine(const Parts&... parts)
{
    printLine(std::cout, parts...);
}

template <typename... Parts>
void errLine(const Parts&... parts)
{
    printLine(std::cerr, parts...);
}
