#pragma once
// The live scene as JSON (`--dump`): every object with its flags and pose and every component with every
// registered field; and the table of registered types (fields and bindable methods) for designers.

#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace mf {

Json dumpObject(const GameObject& obj, bool withChildren = true);
Json dumpScene(const Scene& scene);
Json dumpTypes();

} // namespace mf
