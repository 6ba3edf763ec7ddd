#include "app/chosenfiles.h"

#include <QCoreApplication>

namespace {
// About what the box shows at the window's first size.
constexpr qsizetype kListedNamesLength = 60;
}   // namespace

QString chosenFilesText(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(path.section(QLatin1Char('/'), -1));
    if (names.size() == 1)
        return names.first();
    QString list = names.join(QLatin1String(", "));
    if (list.size() > kListedNamesLength && names.size() > 2)
        list = QStringLiteral("%1, ..., %2").arg(names.first(), names.last());
    return QCoreApplication::translate("MainWindow", "%1 files: %2").arg(names.size()).arg(list);
}
