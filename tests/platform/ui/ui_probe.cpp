/*
 * Registers UiProbe's methods under the names that a UiBinding gives as strings, so that buttons
 * in the tests can call them.
 */
#include "ui_fixture.h"

namespace uitest {

MF_REGISTER(UiProbe)
{
    t.method("Ping", &UiProbe::Ping);
    t.method("TakeInt", &UiProbe::TakeInt);
    t.method("TakeFloat", &UiProbe::TakeFloat);
    t.method("TakeBool", &UiProbe::TakeBool);
    t.method("TakeString", &UiProbe::TakeString);
    t.method("TakeObject", &UiProbe::TakeObject);
    t.method("TakeImage", &UiProbe::TakeImage);
    t.method("TakeTwo", &UiProbe::TakeTwo);
}

} // namespace uitest
