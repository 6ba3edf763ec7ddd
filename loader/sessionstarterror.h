#pragma once

#include "flashengine/flashengine.h"
#include "loader/loadresult.h"

// The user's reason for a flash engine session that did not start.
LoadError loadErrorForSessionStart(EngineError error);
