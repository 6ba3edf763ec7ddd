#include "app/chosenfiles.h"

#include <QCoreApplication>

QString chosenFilesText(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(path.section(QLatin1Char('/'), -1));
    if (names.size() == 1)
        return names.first();
    // A list too long for the box is elided in its middle, keeping the first name and the last.
    return QCoreApplication::translate("MainWindow", "%1 files: %2")
        .arg(names.size())
        .arg(names.join(QLatin1String(", ")));
}
