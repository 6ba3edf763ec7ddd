#include "loader/receiverport.h"

NamedPort portNamedByEnvironment()
{
    NamedPort named;
    named.name = qEnvironmentVariable(kPortEnvironmentVariable);
    return named;
}
