#pragma once

#include <string>

// Figures of this process read from /proc: peak resident memory and the seconds since it started.
double peakResidentMegabytes();
double secondsSinceProcessStart();

// The machine a run shares: the cores this process may run on (as nproc counts them) and the
// load averages, so a reader can tell an idle machine's figures from a busy one's.
int availableCores();

struct LoadAverages {
    bool known = false;
    double oneMinute = 0.0;
    double fiveMinutes = 0.0;
    double fifteenMinutes = 0.0;
};

// The first three fields of /proc/loadavg; not known when they are not three numbers.
LoadAverages parseLoadAverages(const std::string& text);
LoadAverages readLoadAverages();
