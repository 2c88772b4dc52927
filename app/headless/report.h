#pragma once
// What a headless run hands back: the report file, the state hash of the final scene, and the scene dump.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/scene.h"
#include "platform/services/store.h"

namespace mf {

using Json = nlohmann::json;

/// An expectation that did not hold (or a step that could not be carried out), by its index in "steps".
struct Failure {
    int step = -1; ///< -1: the run itself (the time guard)
    std::string kind;
    std::string message;
};

struct RunReport {
    int exitCode = 0;
    std::string error;   ///< bad input: the one message
    std::string endedBy; ///< "steps", "quit", "seconds", "game", "guard", "error"
    std::string scene;
    uint64_t frames = 0;
    double gameTime = 0;
    double unscaledTime = 0;
    uint64_t seed = 0;
    double frameTime = 0;
    size_t stepsRun = 0;
    size_t stepCount = 0;
    Json store = Json::object();
    std::vector<std::string> events;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<Failure> failed;
    std::string stateHash;

    Json toJson() const;
};

/// The store's keys with typed values: {"coins": {"int": 100}, "musicValue": {"float": 0.6}}.
Json storeToJson(const PersistentStore& store);

/// The canonical text the state hash is taken over (one line per object); see docs/scripts.md.
std::string sceneStateText(const Scene& scene);
/// A 64-bit FNV-1a hash of sceneStateText, as 16 hex digits.
std::string sceneStateHash(const Scene& scene);

} // namespace mf
