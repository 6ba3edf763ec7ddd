#pragma once

#include "device/serialbackend.h"

#include <QString>

// A claim on a serial device for as long as this program has the port open, made before the
// port itself is opened so that the system's own reason for a refusal is known.
//
// Another program holds the port when it made its descriptor exclusive (TIOCEXCL) or locked the
// device (flock, as serial tools do): either refuses the claim as in use, also to root, whom
// the kernel lets past an exclusive descriptor. The claim keeps its own lock until released, so
// that those tools find the port in use too. Where the system has no device files the claim
// takes every port.
class PortClaim
{
public:
    PortClaim() = default;
    ~PortClaim();
    PortClaim(const PortClaim &) = delete;
    PortClaim &operator=(const PortClaim &) = delete;

    // Claims the device at path; false with the reason in failure() when it cannot be had.
    bool claim(const QString &path);
    void release();

    BackendFailure failure() const { return refusal; }
    // The system's error number behind the failure; 0 when there was none.
    int systemError() const { return error; }

private:
    bool refuse(BackendFailure why, int systemErrorNumber);

    int descriptor = -1;
    BackendFailure refusal = BackendFailure::Other;
    int error = 0;
};

// What a failed open's error number says about the port.
BackendFailure failureOfOpenError(int systemErrorNumber);
