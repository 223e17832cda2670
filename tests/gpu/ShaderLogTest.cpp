/*
 * Runs compile logs worded as different drivers write them through compileLogLines and
 * compileMessages, and compares the whole result, so a missing, extra or reordered line fails. The
 * first table expects text led by the file's path, the second the driver's own words with only the
 * line number changed. Both pass the number of lines inserted into the source, which has to be
 * subtracted again. The last test pins lineCount, which counts the lines of a definitions text. No
 * GL context is involved, since the logs are plain strings.
 */
#include "gpu/ShaderLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One log and the lines it must become. `insertedLines` is how many definition lines the driver
// saw that the file does not have.
struct LogCase {
    const char* name;
    const char* log;
    int insertedLines;
    std::vector<std::string> expected;
};

// Has to stand above the table: both are initialised at start-up in the order written, and the
// table's strings are built from this one.
const std::string path = "src/Shader/lighting_frag.shader";

const LogCase logCases[] = {
    {"MesaLineAndColumn", "0:12(5): error: syntax error, unexpected IDENTIFIER\n", 0,
        {path + ":12: error: syntax error, unexpected IDENTIFIER"}},
    {"NvidiaParentheses", "0(7) : error C0000: syntax error, unexpected '}'\n", 0,
        {path + ":7: error C0000: syntax error, unexpected '}'"}},
    {"PrefixedSeverity", "ERROR: 0:3: 'x' : undeclared identifier\n", 0,
        {path + ":3: ERROR: 'x' : undeclared identifier"}},
    {"SeveralMessagesKeepTheirOrder", "0:4(1): error: first\n0:9(2): warning: second\n", 0,
        {path + ":4: error: first", path + ":9: warning: second"}},
    // A variant's definition stands after the version line: the driver's line 13 is the file's 12.
    {"DefinitionsAreTakenBack", "0:13(5): error: syntax error\n", 1, {path + ":12: error: syntax error"}},
    {"TwoDefinitionLines", "0:20(1): error: x\n", 2, {path + ":18: error: x"}},
    // A message about the definitions themselves points at the version line they follow.
    {"MessageInsideTheDefinitions", "0:2(1): error: bad define\n", 1, {path + ":1: error: bad define"}},
    {"TheVersionLineStays", "0:1(10): error: version 999 is not supported\n", 1,
        {path + ":1: error: version 999 is not supported"}},
    {"WithoutALineThePathAlone", "error: linking failed somewhere\n", 0,
        {path + ": error: linking failed somewhere"}},
    {"BlankLinesAreDropped", "\n  \n0:2(1): error: e\n\n", 0, {path + ":2: error: e"}},
    {"EmptyLogSaysSo", "", 0, {path + ": did not compile (the driver gave no log)"}},
    {"NotANumberAfterTheColon", "0:abc: odd\n", 0, {path + ": 0:abc: odd"}},
    // Mesa's messages for one undeclared name: the first says what is wrong.
    {"OneLineOfTheFileOnce",
        "0:200(32): error: `undeclaredAmbient' undeclared\n0:200(15): error: operands to arithmetic operators must be "
        "numeric\n0:200(15): error: operands to arithmetic operators must be numeric\n0:204(1): error: later\n",
        0, {path + ":200: error: `undeclaredAmbient' undeclared", path + ":204: error: later"}},
    {"AMessageWithoutALineOnce", "error: odd\nerror: odd\n", 0, {path + ": error: odd"}},
};

class CompileLogLines : public ::testing::TestWithParam<LogCase> {};

TEST_P(CompileLogLines, NameTheFileAndItsLine)
{
    const LogCase& c = GetParam();
    EXPECT_EQ(compileLogLines(c.log, path, c.insertedLines), c.expected);
}

// The case name becomes part of the test's name, so names must be unique within a table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Logs, CompileLogLines, ::testing::ValuesIn(logCases),
    [](const auto& info) { return std::string(info.param.name); });

// Same inputs as LogCase, but an empty log is expected to give no message at all, where
// compileLogLines gives one line saying so.
struct DriverTextCase {
    const char* name;
    const char* log;
    int insertedLines;
    std::vector<std::string> expected;
};

// Start-up reports keep the driver's own words; only the line number becomes the file's.
const DriverTextCase driverTextCases[] = {
    {"Mesa", "0:13(5): error: syntax error\n", 1, {"0:12(5): error: syntax error"}},
    {"Nvidia", "0(9) : error C0000: x\n", 2, {"0(7) : error C0000: x"}},
    {"PrefixedSeverity", "ERROR: 0:4: 'x' : undeclared identifier\n", 1, {"ERROR: 0:3: 'x' : undeclared identifier"}},
    {"NoDefinitions", "0:7(2): error: e\n0:7(9): error: f\n", 0, {"0:7(2): error: e"}},
    {"WithoutALine", "error: linking failed\n", 3, {"error: linking failed"}},
    {"Empty", "", 1, {}},
};

class CompileMessages : public ::testing::TestWithParam<DriverTextCase> {};

TEST_P(CompileMessages, KeepTheDriversWordsAtTheFilesLine)
{
    const DriverTextCase& c = GetParam();
    std::vector<std::string> texts;
    for (const CompileMessage& message : compileMessages(c.log, c.insertedLines))
        texts.push_back(message.driverText);
    EXPECT_EQ(texts, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Logs, CompileMessages, ::testing::ValuesIn(driverTextCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShaderLog, LineCountOfDefinitions)
{
    // Every definition here ends in a newline, so the count equals the number of lines that push
    // the rest of the file down.
    EXPECT_EQ(lineCount(""), 0);
    EXPECT_EQ(lineCount("#define NO_ALPHA_CUT\n"), 1);
    EXPECT_EQ(lineCount("#define A\n#define B 2\n"), 2);
}

} // namespace
