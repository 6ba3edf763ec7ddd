#include "app/windowsettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString kLastFolderKey = QStringLiteral("window/lastFolder");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kChipProgramFolderKey = QStringLiteral("receiver/chipProgramFolder");
}   // namespace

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

QString WindowSettings::chipProgramFolder() const
{
    return settings ? settings->value(kChipProgramFolderKey).toString() : QString();
}

void WindowSettings::rememberChipProgramFolder(const QString &folder)
{
    if (settings)
        settings->setValue(kChipProgramFolderKey, folder);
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
