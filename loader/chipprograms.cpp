#include "loader/chipprograms.h"

ChipProgramLookup lookUpChipPrograms(const QString &chosenFolder)
{
    ChipProgramSearch search;
    search.chosenFolder = chosenFolder;
    return findChipPrograms(search);
}
