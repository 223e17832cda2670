#pragma once

#include "CaptureOptions.h"

#include "render/TechniqueSettings.h"

#include <string>
#include <vector>

// The figures of one capture run, in the order they are printed: numbers, and a few strings (the
// GL driver's names) that scripts keeping only "name: number" lines pass over.
class CaptureReport {
public:
    void add(const std::string& name, double value, int decimals = 3);
    void addText(const std::string& name, const std::string& value);

    // One "name: value" line each, in the order added.
    std::string lines() const;
    // Every figure and string as one JSON object, with the technique settings that differ from
    // their defaults under "settings" (name to value text) and the options that produced them
    // under "options". Numbers that are not finite are written as null.
    std::string json(const CaptureOptions& options, const TechniqueSettings& techniques = TechniqueSettings()) const;

    // The value of a numeric figure; 0 when there is none of that name.
    double value(const std::string& name) const;

private:
    struct Entry {
        std::string name;
        bool isText = false;
        std::string text;
        double value = 0.0;
        int decimals = 3;
    };
    std::vector<Entry> entries;
};

// A number with exactly this many decimals, as the lines give figures.
std::string fixedDecimals(double value, int decimals);
// A string's line value: as it is, unless it could pass for a number (or is empty), when it is
// quoted, so that it never mixes with the numeric figures.
std::string textFigureValue(const std::string& value);
// A JSON string literal: quotes, backslashes and control characters escaped.
std::string jsonString(const std::string& text);
// A JSON number with at most the given decimals and no trailing zeros; null when not finite.
std::string jsonNumber(double value, int decimals);
