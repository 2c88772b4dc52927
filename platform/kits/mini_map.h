#pragma once
// The minimap kit: a top-down view that keeps its object above the target it follows (the active character; form
// changes hand it the new form).

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
}

class MiniMap : public mf::Behaviour {
public:
    /// The object the map is centred on.
    mf::Ref<mf::GameObject> target;
    /// Height of the map's object above the target.
    float height = 60;

protected:
    void lateUpdate() override;
};
