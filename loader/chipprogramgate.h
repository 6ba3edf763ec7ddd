#pragma once

#include "flashengine/chipprogramsearch.h"

class TraceRecorder;

// Why a run must not start with the chip programs found, in words for the user; empty when it
// may. A file of the wrong size is always refused. Stand-ins program only the virtual receiver,
// which is reached through a named port (TREKORA_PORT or --port): a real chip would run them as
// code and stop answering, so a receiver found by its USB identity is not switched to its boot
// loader for them.
QString chipProgramRefusal(const ChipProgramLookup &lookup, bool portNamed);

// Tells the trace where each program came from, and keeps their bytes out of it.
void keepChipProgramsOutOfTrace(TraceRecorder &recorder, const ChipPrograms &programs);
