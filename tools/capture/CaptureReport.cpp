/*
 * Collects the figures of a run and writes them out twice: as "name: value" lines and as one JSON
 * object. add and addText append to a single list, and lines and json walk it in that order, so
 * both outputs follow the order of the calls. The free functions below hold the formats, and
 * differ on purpose: lines keep a fixed number of decimals, while JSON drops trailing zeros and
 * writes null for what is not finite.
 */
#include "CaptureReport.h"

#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettingText.h"

#include <cmath>
#include <cstdio>
#include <regex>

// Rounds as printf does: 1.0 / 3 with 3 decimals gives "0.333", and 2 with 0 decimals gives "2"
// without a point.
std::string fixedDecimals(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

namespace {

// An empty option means that it was not given, so it becomes null rather than an empty JSON
// string.
std::string optionalString(const std::string& text) { return text.empty() ? "null" : jsonString(text); }

} // namespace

// Appends without looking for the name: a figure added twice is printed twice, and value() finds
// the first.
void CaptureReport::add(const std::string& name, double value, int decimals)
{
    Entry entry;
    entry.name = name;
    entry.value = value;
    entry.decimals = decimals;
    entries.push_back(entry);
}

void CaptureReport::addText(const std::string& name, const std::string& value)
{
    Entry entry;
    entry.name = name;
    entry.isText = true;
    entry.text = value;
    entries.push_back(entry);
}

std::string CaptureReport::lines() const
{
    std::string out;
    for (const Entry& entry : entries)
        out += entry.name + ": " + (entry.isText ? textFigureValue(entry.text) : fixedDecimals(entry.value, entry.decimals)) +
            "\n";
    return out;
}

std::string CaptureReport::json(const CaptureOptions& o, const TechniqueSettings& techniques) const
{
    std::string out = "{\n";
    // Each entry can end in a comma because "settings" and "options" always follow.
    for (const Entry& entry : entries)
        out += "  " + jsonString(entry.name) + ": " +
            (entry.isText ? jsonString(entry.text) : jsonNumber(entry.value, entry.decimals)) + ",\n";
    // The values are written as strings, numbers and switches included, in the form
    // settingValueText gives.
    std::string changed;
    for (const TechniqueSettingInfo& info : techniqueSettingTable())
        if (!isAtDefault(info, techniques))
            changed += (changed.empty() ? "" : ", ") + jsonString(info.name) + ": " +
                jsonString(settingValueText(info, techniques));
    out += "  \"settings\": {" + changed + "},\n";
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    // What the split view's right part was drawn with: a compare run's figures are of two drawings.
    std::string compared;
    for (const std::string& assignment : o.compareAssignments)
        compared += (compared.empty() ? "" : ", ") + jsonString(assignment);
    // Nine decimals keep a step such as 1/60 readable as 0.016666667. The threshold is null
    // without a reference, as it then had no effect.
    out += "  \"options\": {\"width\": " + std::to_string(o.width) + ", \"height\": " + std::to_string(o.height) +
        ", \"frames\": " + std::to_string(o.frames) + ", \"warmup\": " + std::to_string(o.warmup) +
        ", \"step\": " + jsonNumber(o.step, 9) + ", \"path\": " + optionalString(o.pathFile) +
        ", \"out\": " + optionalString(o.outDir) + ", \"every\": " + std::to_string(o.every) +
        ", \"wireframe\": " + flag(o.wireframe) + ", \"point_light\": " + flag(o.pointLight) +
        ", \"normal_mapping\": " + flag(o.normalMapping) + ", \"baseline\": " + flag(o.baseline) +
        ", \"profile_frames\": " + std::to_string(o.profileFrames) + ", \"csv\": " + optionalString(o.csvFile) +
        ", \"json\": " + optionalString(o.jsonFile) + ", \"compare\": [" + compared + "]" +
        ", \"ref\": " + optionalString(o.refImage) +
        ", \"ref_threshold\": " + (o.refImage.empty() ? std::string("null") : jsonNumber(o.refThreshold, 9)) +
        "}\n}\n";
    return out;
}

double CaptureReport::value(const std::string& name) const
{
    // Strings are skipped even when the name matches. The 0 returned for a missing name looks the
    // same as a figure that is 0.
    for (const Entry& entry : entries)
        if (!entry.isText && entry.name == name)
            return entry.value;
    return 0.0;
}

std::string textFigureValue(const std::string& value)
{
    // The numeric figures' own form, as bench/run.sh filters them.
    static const std::regex numeric("[-0-9.]*");
    // The whole string has to match, and the pattern also takes an empty one: "4.6" is quoted,
    // "4.6 core" is not.
    if (std::regex_match(value, numeric))
        return "\"" + value + "\"";
    // One line per figure, whatever a driver puts in its strings.
    std::string line = value;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return line;
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else
            out += c;
    }
    return out + "\"";
}

std::string jsonNumber(double value, int decimals)
{
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value))
        return "null";
    std::string text = fixedDecimals(value, decimals);
    // Only text with a point is trimmed, or "100" would become "1". "2.500" becomes "2.5", and
    // "3.000" becomes "3." and then "3". A small negative value such as -0.0001 with 3 decimals
    // ends up as "-0", which is handled below.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // JSON has no negative zero worth keeping, and "-0" reads oddly in a summary.
    if (text == "-0")
        text = "0";
    return text;
}
