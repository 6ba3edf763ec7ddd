#pragma once

#include "flashengine/chipprogramsearch.h"

class TraceRecorder;

// The chip programs the next run takes with chosenFolder (empty for none) looked at first, then
// the data folders, then what the build carries: the programs themselves.
ChipProgramLookup findChipProgramsFor(const QString &chosenFolder);

// Why a run must not start with the chip programs found, in words for the user; empty when it
// may. A file of the wrong size is always refused. Stand-ins program only the virtual receiver,
// which serves its port on a pseudo-terminal: a real chip would run them as code and stop
// answering, so a port that is not one (a serial device, whatever named it) is not switched to
// its boot loader for them.
QString chipProgramRefusal(const ChipProgramLookup &lookup, bool portIsPseudoTerminal);

// Tells the trace where each program came from, and keeps their bytes out of it.
void keepChipProgramsOutOfTrace(TraceRecorder &recorder, const ChipPrograms &programs);
