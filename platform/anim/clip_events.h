#pragma once
// Shared by the animator and the clip player: calling clip events on an object's behaviours, and warnings that are
// written once per run however often the fault repeats.

#include <string>

namespace mf {

class GameObject;
struct ClipEvent;

/// True the first time `key` is seen in this run.
bool firstTimeSeen(const std::string& key);

/// Calls the event's bindable method on the first enabled component of `obj` that has it, passing the event's
/// argument when the method takes one. `source` (graph or player) names the caller in warnings.
void callClipEvent(GameObject& obj, const ClipEvent& e, const std::string& source);

} // namespace mf
