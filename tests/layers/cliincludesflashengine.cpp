// Built only by the layers test, which expects the include below not to be found: the command
// line reaches the chip programs through the loader alone.
#include "flashengine/flashengine.h"
#include "loader/chipprograms.h"

int commandLineReachesFlashEngine()
{
    return 0;
}
