// Built only by the layers test, which expects the include below not to be found: the window
// reaches the receiver through the loader alone.
#include "device/seriallink.h"
#include "loader/receiverworker.h"

int windowReachesDevice()
{
    return 0;
}
