#include "app/windowsettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString kLastFolderKey = QStringLiteral("window/lastFolder");
const QString kGeometryKey = QStringLiteral("window/geometry");
} // namespace

WindowSettings::WindowSettings()
{
    if (!QCoreApplication::organizationName().isEmpty())
        settings = std::make_unique<QSettings>();
}

QString WindowSettings::lastFolder(const QString &fallback) const
{
    return settings ? settings->value(kLastFolderKey, fallback).toString() : fallback;
}

void WindowSettings::rememberFolderOf(const QString &filePath)
{
    if (settings)
        settings->setValue(kLastFolderKey, QFileInfo(filePath).absolutePath());
}

QByteArray WindowSettings::geometry() const
{
    return settings ? settings->value(kGeometryKey).toByteArray() : QByteArray();
}

void WindowSettings::rememberGeometry(const QByteArray &geometry)
{
    if (settings)
        settings->setValue(kGeometryKey, geometry);
}
