/*
 * Translates a flash engine error into the load error shown to the user when a session does not
 * start.
 */
#include "loader/sessionstarterror.h"

LoadError loadErrorForSessionStart(EngineError error)
{
    switch (error) {
    case EngineError::None:
        return LoadError::None;
    case EngineError::SessionAlreadyOpen:
        return LoadError::SessionAlreadyOpen;
    case EngineError::PortFailure:
        return LoadError::CannotOpenPort;
    case EngineError::BootStubRejected:
        return LoadError::LoaderError;
    case EngineError::ExchangeFailed:
    case EngineError::RateChangeFailed:   // the port is open: the chip's answer failed, as for a
                                          // chip exchange
        return LoadError::ComError;
    case EngineError::BurnerFailed:
        return LoadError::BurnerError;
    // These two have no load error of their own here and share the general SessionOpenFail below,
    // as would a value outside the enumeration.
    case EngineError::NoSession:
    case EngineError::ClockUnknown:
        break;
    }
    return LoadError::SessionOpenFail;
}
