#pragma once
// The headless runner: the game with no window and no audio device, driven frame by frame at a fixed frame time by
// a script of steps and expectations (docs/scripts.md), ending in a report.
//
//     HeadlessRunner r(options, extensions);
//     int code = r.run();        // 0: every expectation held; 1: one failed; 2: bad input
//
// or, to look at the run between frames (tests, benchmarks): start(), then advance() until it returns false, then
// finish().

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/headless/extensions.h"
#include "app/headless/options.h"
#include "app/headless/report.h"
#include "app/headless/script.h"
#include "platform/core/engine.h"

namespace mf {

class HeadlessRunner {
public:
    explicit HeadlessRunner(HeadlessOptions options, RunnerExtensions extensions = RunnerExtensions::instance());
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    /// Reads the script, opens the store, writes the setup prefs, loads the start scene and runs the steps due
    /// before the first frame. Returns 0, or 2 on bad input (nothing is written to the store then).
    int start();
    /// Runs one frame and then the steps it made due; false once the run is over.
    bool advance();
    /// Ends the run (quit hooks, store written), fills and writes the report, prints the dump; the exit code.
    int finish();
    /// start, advance until the end, finish.
    int run();

    const RunReport& report() const { return report_; }
    /// The running engine (null before start and after finish).
    Engine* engine() { return engine_.get(); }
    bool over() const { return over_; }

private:
    struct Wait {
        enum class Kind { None, Time, Condition, Frame };
        Kind kind = Kind::None;
        double until = 0;    ///< time: game time to reach; condition: the deadline
        uint64_t frame = 0;  ///< frame: the frame count to reach
        size_t step = 0;     ///< the step that waits
        int releaseKey = -1; ///< key to release when the wait ends (tap, hold)
        bool retry = false;  ///< run the step again when the wait ends
    };
    enum class Truth { False, True, Unavailable };

    int badInput(const std::string& message);
    bool runSteps();
    void execute(size_t index);
    bool waitDone();
    void end(const char* why);
    void fail(size_t step, const std::string& message);
    void releaseKey(int key);
    bool capReached() const;

    Truth eval(const Condition& c, std::string& why);
    Truth compare(const Json& actual, const Comparison& cmp, const std::string& what, std::string& why);
    bool position(const Point& p, Vec3& out, std::string& why);
    std::vector<std::string> eventsSinceStart() const;

    HeadlessOptions options_;
    RunnerExtensions ext_;
    Script script_;
    std::unique_ptr<SceneSource> lockstep_; // outlives the engine that uses it
    std::unique_ptr<Engine> engine_;
    RunReport report_;
    int logSink_ = 0;
    size_t eventBase_ = 0;
    std::mutex logMutex_; // the store's writer thread may log too
    std::vector<std::string> logLines_;
    std::map<std::string, Vec3> marks_;
    std::set<int> heldKeys_;
    std::map<int, uint64_t> releasedAtFrame_;
    std::map<int, double> pressedAtFixed_;
    int keyRetries_ = 0;
    std::set<std::string> axes_;
    Wait wait_;
    size_t next_ = 0;
    uint64_t frames_ = 0;
    double guardSeconds_ = 0;
    bool started_ = false;
    bool over_ = false;
    bool finished_ = false;
};

/// The whole headless run with the process-wide extension slots: what `metroform --headless` calls.
int runHeadless(const HeadlessOptions& options);

} // namespace mf
