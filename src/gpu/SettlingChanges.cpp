/*
 * Keeps one waiting entry per name, which note() adds or refreshes and takeSettled() hands out and
 * removes.
 */
#include "gpu/SettlingChanges.h"

#include <algorithm>

void SettlingChanges::note(const std::string& name, double now)
{
    const auto known = std::find_if(
        waiting.begin(), waiting.end(), [&](const Waiting& entry) { return entry.name == name; });
    // The later time wins, so events noted out of order cannot shorten the wait.
    if (known != waiting.end())
        known->lastChange = std::max(known->lastChange, now);
    else
        waiting.push_back({name, now});
}

std::vector<std::string> SettlingChanges::takeSettled(double now)
{
    std::vector<std::string> settled;
    // With a settle time of 0.5, a change at 10.0 is handed out from 10.5 on.
    const auto quiet = [&](const Waiting& entry) { return now - entry.lastChange >= settle; };
    for (const Waiting& entry : waiting)
        if (quiet(entry))
            settled.push_back(entry.name);
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), quiet), waiting.end());
    return settled;
}
