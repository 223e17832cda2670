#pragma once

#include <cstddef>
#include <ostream>
#include <string>

// Reports of a file's bad lines: the first ones one by one, the rest only counted, so that a
// damaged or hostile file of a million bad lines gives a screenful rather than a million lines.
class LineReports {
public:
    static constexpr std::size_t shownLines = 20;

    // fileName names the file in the closing count.
    LineReports(std::ostream& stream, std::string fileName);
    // Each report is one whole line, flushed, with nothing added.
    void report(const std::string& line);
    // After the last line of the file: one line saying how many reports were left out, if any.
    void finish();

    std::size_t count() const { return total; }

private:
    std::ostream& stream;
    std::string fileName;
    std::size_t total = 0;
};
