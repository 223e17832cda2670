/*
 * Turns the raw text of a GLSL compile log into messages that point at lines of the shader file as
 * written. compileLogLines formats what compileMessages returns; compileMessages cuts the log at
 * newlines, passes each trimmed line to locate and takes the inserted lines back out of the number
 * found. Nothing is kept between calls, so the caller has to pass the insertedLines that matches
 * the definitions the logged source was built with, which lineCount derives.
 */
#include "gpu/ShaderLog.h"

#include <cctype>
#include <cstddef>
#include <optional>

namespace {

struct Located {
    int line = 0;
    std::string message;
    // Where the line number stands in the driver's line.
    std::size_t numberAt = 0;
    // One past the last digit. Both offsets count from the start of the line given to locate,
    // severity prefix included, so compileMessages can splice another number into that same line.
    std::size_t numberEnd = 0;
};

// The cast matters because std::isdigit is undefined for negative values, which a plain char may
// hold for non-ASCII bytes.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads a run of digits at position; the number and the position after it.
std::optional<std::pair<int, std::size_t>> numberAt(const std::string& text, std::size_t position)
{
    std::size_t end = position;
    long value = 0;
    // Stops taking digits once value reaches 100000000, so the largest result is 999999999 and the
    // cast to int cannot overflow.
    while (end < text.size() && isDigit(text[end]) && value < 100000000) {
        value = value * 10 + (text[end] - '0');
        ++end;
    }
    if (end == position)
        return std::nullopt;
    return std::make_pair(static_cast<int>(value), end);
}

std::string trimmed(const std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    std::size_t last = text.size();
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// "S:L(C): rest", "S:L: rest" or "S(L) : rest", S being the source string's number.
std::optional<Located> locate(const std::string& line)
{
    std::string text = line;
    std::string severity;
    std::size_t skipped = 0;
    for (const char* prefix : {"ERROR: ", "WARNING: "}) {
        const std::string p = prefix;
        if (text.compare(0, p.size(), p) == 0) {
            severity = p.substr(0, p.size() - 2);
            text = text.substr(p.size());
            // text loses the prefix here, so its length is added back to the returned offsets.
            skipped += p.size();
        }
    }
    // The source string's number is not used; it only has to be present for the line to count as
    // located.
    const auto source = numberAt(text, 0);
    if (!source || source->second >= text.size())
        return std::nullopt;
    std::size_t at = source->second;
    const std::size_t numberStart = at + 1;
    std::optional<std::pair<int, std::size_t>> number;
    if (text[at] == ':') {
        number = numberAt(text, at + 1);
        if (!number)
            return std::nullopt;
        at = number->second;
        if (at < text.size() && text[at] == '(') { // column
            const auto column = numberAt(text, at + 1);
            if (!column || column->second >= text.size() || text[column->second] != ')')
                return std::nullopt;
            at = column->second + 1;
        }
    } else if (text[at] == '(') {
        number = numberAt(text, at + 1);
        if (!number || number->second >= text.size() || text[number->second] != ')')
            return std::nullopt;
        at = number->second + 1;
    } else {
        return std::nullopt;
    }
    while (at < text.size() && (text[at] == ' ' || text[at] == ':'))
        ++at;
    std::string message = trimmed(text.substr(at));
    if (!severity.empty())
        message = (message.empty() ? severity : severity + ": " + message);
    // For "ERROR: 0:12: bad", skipped is 7 and the digits of 12 span 2 to 4 in the shortened text,
    // giving offsets 9 and 11 and the message "ERROR: bad".
    return Located {number->first, message, skipped + numberStart, skipped + number->second};
}

} // namespace

int lineCount(const std::string& definitions)
{
    int lines = 0;
    for (char c : definitions)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

std::vector<CompileMessage> compileMessages(const std::string& log, int insertedLines)
{
    std::vector<CompileMessage> messages;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = trimmed(log.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        CompileMessage message;
        const auto located = locate(line);
        if (!located) {
            message.message = line;
            message.driverText = line;
        } else {
            // The definitions stand between the file's first and second lines.
            int fileLine = located->line;
            if (fileLine > 1 + insertedLines)
                fileLine -= insertedLines;
            else if (fileLine > 1)
                fileLine = 1;
            message.line = fileLine;
            message.message = located->message;
            message.driverText = line.substr(0, located->numberAt) + std::to_string(fileLine)
                + line.substr(located->numberEnd);
        }
        bool said = false;
        for (const CompileMessage& earlier : messages)
            said = said || (message.line != 0 ? earlier.line == message.line : earlier.message == message.message);
        if (!said)
            messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<std::string> compileLogLines(const std::string& log, const std::string& path, int insertedLines)
{
    std::vector<std::string> lines;
    for (const CompileMessage& message : compileMessages(log, insertedLines))
        lines.push_back(message.line == 0 ? path + ": " + message.message
                                          : path + ":" + std::to_string(message.line) + ": " + message.message);
    if (lines.empty())
        lines.push_back(path + ": did not compile (the driver gave no log)");
    return lines;
}
