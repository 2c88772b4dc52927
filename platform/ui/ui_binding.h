#pragma once
// A call a widget makes when it is operated: a bindable method (registered with MF_REGISTER) of a component on a
// target object, with an optional fixed argument. Scene files write a list of them:
//
//   "onClick": [{"target": "/HUD", "component": "GpUiManager", "method": "fireButtonPressed", "argument": true},
//               {"target": "/HUD", "method": "ShowControls", "objectArgument": "/HUD/ObjectiveDialog"}]
//
// `component` names the registered type (a derived type matches too); left empty, the first component of the
// target that has the method is called. The argument goes to a method of one parameter: `argument` (a number,
// bool or string, converted to the parameter's type) or `objectArgument` (an object path; a method taking a
// component gets that object's component of the parameter's type). Without either, a method of one parameter
// receives the widget's own value (a slider passes its new value).

#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace mf {

struct UiBinding {
    using IsRecord = void;
    Ref<GameObject> target;
    std::string component;
    std::string method;
    Json argument;
    Ref<GameObject> objectArgument;

    /// Calls the bound method; false with the reason in `err` when the target, the component or the method is
    /// missing, or the argument does not fit.
    bool invoke(const Json* widgetValue, std::string& err) const;
    /// Why the binding cannot be called (empty when it can); checks everything but argument values.
    std::string check() const;
};

/// Calls every binding in order; failures are logged with the widget's path and do not stop the others. Returns
/// how many calls succeeded.
int invokeBindings(const std::vector<UiBinding>& bindings, const Json* widgetValue, const Component& widget,
                   const char* listName);
/// Logs a warning for each binding that can never be called (for the widget's awake, so a broken scene file shows
/// up at load time rather than at the first press).
void checkBindings(const std::vector<UiBinding>& bindings, const Component& widget, const char* listName);

} // namespace mf
