/*
 * Prints a limited number of lines to the given stream while counting all of them, so finish can
 * state the remainder.
 */
#include "common/LineReports.h"

#include "common/Console.h"

#include <utility>

LineReports::LineReports(std::ostream& stream, std::string fileName)
    : stream(stream)
    , fileName(std::move(fileName))
{
}

void LineReports::report(const std::string& line)
{
    if (total < shownLines)
        printLine(stream, line);
    ++total;
}

void LineReports::finish()
{
    if (total <= shownLines)
        return;
    // With 23 reports, 20 were printed and 3 are left.
    const std::size_t left = total - shownLines;
    printLine(stream, fileName, ": ", left, left == 1 ? " more bad line" : " more bad lines", " not reported");
}
