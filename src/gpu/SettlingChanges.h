#pragma once

#include <string>
#include <vector>

// Names of changed files held back until they have been quiet for a while. An editor that
// saves by moving the old file aside and writing a new one makes the file vanish for a moment;
// acting on the first event would report it missing. GL-free, times in seconds.
class SettlingChanges {
public:
    explicit SettlingChanges(double settleSeconds) : settle(settleSeconds) {}

    // A change of the named file at this time; a later change of the same file restarts its wait.
    void note(const std::string& name, double now);
    // The names that have been quiet for the settle time by now, each once, in the order they
    // first changed; they are forgotten until they change again.
    std::vector<std::string> takeSettled(double now);
    bool empty() const { return waiting.empty(); }

private:
    struct Waiting {
        std::string name;
        double lastChange;
    };
    double settle;
    std::vector<Waiting> waiting;
};
