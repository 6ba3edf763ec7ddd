/*
 * Looks up the chip programs for a run, decides whether the port may receive them, and registers
 * their bytes with the trace as content to keep out.
 */
#include "loader/chipprogramgate.h"

#include "device/tracerecorder.h"

QString chipProgramRefusal(const ChipProgramLookup &lookup, bool portIsPseudoTerminal)
{
    if (!lookup.ok())
        return lookup.problem;
    if (lookup.programs.hasStandIn() && !portIsPseudoTerminal)
        return missingChipProgramsText(lookup.programs);
    return QString();
}

void keepChipProgramsOutOfTrace(TraceRecorder &recorder, const ChipPrograms &programs)
{
    const auto keepOut = [&recorder](const QString &name, const ProgramImage &image) {
        recorder.keepOut(name, image.toByteArray(),
                         {{QStringLiteral("source"), programSourceName(image.source)}});
    };
    keepOut(QStringLiteral("bootStub"), programs.bootStub);
    keepOut(QStringLiteral("burner"), programs.burner);
}

ChipProgramLookup findChipProgramsFor(const QString &chosenFolder)
{
    ChipProgramSearch search;
    search.chosenFolder = chosenFolder;
    return findChipPrograms(search);
}
