#pragma once

#include "loader/receiverport.h"
#include "sim/virtualreceiver.h"

// The virtual receiver's port as TREKORA_PORT names it: no USB bridge leads to it, so the
// worker or session that reaches it is given it by name.
inline NamedPort virtualReceiverPort()
{
    NamedPort named;
    named.name = QString::fromLatin1(VirtualReceiver::kPortName);
    return named;
}
