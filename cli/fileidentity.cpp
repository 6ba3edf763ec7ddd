/*
 * Compares files by identity rather than by name, and uses that to keep a command from overwriting
 * its own input.
 */
#include "cli/fileidentity.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

QString outputFileProblem(const QStringList &inputs, const QString &output, const QString &kind)
{
    for (const QString &input : inputs) {
        if (sameExistingFile(input, output))
            return QStringLiteral("%1 %2 is the Pocket Query %3 itself; give -o another file")
                .arg(kind, output, input);
    }
    // A path where nothing exists yet passes, and so does a directory, which is left to the
    // attempt to write.
    if (const QFileInfo target(output); target.exists() && !target.isFile() && !target.isDir())
        return QStringLiteral("%1 %2 is not a regular file; give -o another file")
            .arg(kind, output);
    return QString();
}

bool sameExistingFile(const QString &first, const QString &second)
{
#ifdef Q_OS_UNIX
    struct stat firstStatus = {};
    struct stat secondStatus = {};
    // If either stat fails the answer is false, so an output not yet created matches no input.
    return stat(QFile::encodeName(first).constData(), &firstStatus) == 0
           && stat(QFile::encodeName(second).constData(), &secondStatus) == 0
           && firstStatus.st_dev == secondStatus.st_dev
           && firstStatus.st_ino == secondStatus.st_ino;
#else
    const QString firstPath = QFileInfo(first).canonicalFilePath();
    // A missing file has an empty canonical path; without this test two missing files would
    // compare equal.
    return !firstPath.isEmpty()
           && firstPath.compare(QFileInfo(second).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}
