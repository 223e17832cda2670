/*
 * Reads figures about this process and its machine from small text files under /proc and from the
 * scheduler. No state is kept between calls. A figure that cannot be had comes back as a fallback,
 * not an error: zero, at least one core, or load averages marked unknown.
 */
#include "ProcessStatistics.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <sched.h>
#include <thread>
#include <unistd.h>

double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is in kB, so "VmHWM: 204800 kB" gives 200.
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kilobytes = 0.0;
            fields >> kilobytes;
            return kilobytes / 1024.0;
        }
    }
    return 0.0;
}

double secondsSinceProcessStart()
{
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot; the command name
    // (field 2) may hold spaces, so fields are counted after its closing parenthesis.
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0.0;
    uptimeFile >> uptime;
    if (close == std::string::npos || uptime <= 0.0)
        return 0.0;
    // Skips the parenthesis and the space after it, so the first word read is field 3. With an
    // uptime of 62.5 s, 5000 ticks at 100 a second give 12.5 s.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22)
            return uptime - std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return 0.0;
}

int availableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of one.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

LoadAverages parseLoadAverages(const std::string& text)
{
    std::istringstream fields(text);
    LoadAverages load;
    if (fields >> load.oneMinute >> load.fiveMinutes >> load.fifteenMinutes)
        load.known = load.oneMinute >= 0.0 && load.fiveMinutes >= 0.0 && load.fifteenMinutes >= 0.0;
    // A fresh value drops numbers read before a bad field: "0.5 x" yields zeros.
    return load.known ? load : LoadAverages {};
}

LoadAverages readLoadAverages()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return parseLoadAverages(line);
}
