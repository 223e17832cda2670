#pragma once

// Figures of this process read from /proc: peak resident memory and the seconds since it started.
double peakResidentMegabytes();
double secondsSinceProcessStart();
