/*
 * Turns lifecycle calls into lines such as "door.awake", so a test can compare their order across
 * several objects. Each override goes through note(), which appends to the Journal its Recorder
 * points at. The test owns that Journal and must keep it alive until the last Recorder is
 * destroyed, since destruction is noted too.
 */
#pragma once
// A behaviour that writes its lifecycle calls into a shared journal, for ordering tests.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace mftest {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    void clear() { lines.clear(); }
    bool contains(const std::string& s) const
    {
        for (auto& l : lines)
            if (l == s) return true;
        return false;
    }
    size_t count(const std::string& s) const
    {
        size_t n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
    /// Index of the first line equal to `s`, or -1.
    int indexOf(const std::string& s) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return int(i);
        // A missing line compares as earlier than any found one, so check contains() before
        // comparing two indexes.
        return -1;
    }
};

class Recorder : public mf::Behaviour {
public:
    Journal* journal = nullptr;
    std::string label;
    Recorder() = default;
    Recorder(Journal* j, std::string l) : journal(j), label(std::move(l)) {}

    void note(const char* what)
    {
        // Without a journal the call is dropped.
        if (journal) journal->add(label + "." + what);
    }

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

} // namespace mftest
