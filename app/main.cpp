#include "platform/core/engine.h"
#include "platform/core/log.h"

int main()
{
    mf::logInfo("metroform");
    return 0;
}
