#include "cli/fileidentity.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

bool sameExistingFile(const QString &first, const QString &second)
{
#ifdef Q_OS_UNIX
    struct stat firstStatus = {};
    struct stat secondStatus = {};
    return stat(QFile::encodeName(first).constData(), &firstStatus) == 0
           && stat(QFile::encodeName(second).constData(), &secondStatus) == 0
           && firstStatus.st_dev == secondStatus.st_dev
           && firstStatus.st_ino == secondStatus.st_ino;
#else
    const QString firstPath = QFileInfo(first).canonicalFilePath();
    return !firstPath.isEmpty()
           && firstPath.compare(QFileInfo(second).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}
