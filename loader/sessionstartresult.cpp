/*
 * Maps the engine's integer result codes to the loader's integer codes for a session start.
 */
#include "loader/sessionstartresult.h"

#include "flashengine/flashengine.h"
#include "loader/loaderresult.h"

int loaderResultForSessionStart(int engineCode)
{
    switch (engineCode) {
    case EngineOk:
        return Success;
    case EngineSessionAlreadyOpen:
        return SessionAlreadyOpen;
    case EnginePortFailure:
        return CannotOpenPort;
    case EngineBootStubRejected:
        return LoaderError;
    case EngineExchangeFailed:
        return ComError;
    case EngineBurnerFailed:
        return BurnerError;
    // Engine codes not named above all end up as the general failure to open a session.
    default:
        return SessionOpenFail;
    }
}
