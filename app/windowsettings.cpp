/*
 * Keeps the window's remembered values in QSettings, one key per value, with a reader and a writer
 * for each. The constructor decides once whether a store exists, and every method checks for it:
 * without one, readers return their fallback or an empty value and writers do nothing. Values read
 * back are converted from whatever the store holds, so only the home point is checked for range.
 */
#include "app/windowsettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString kLastFolderKey = QStringLiteral("window/lastFolder");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kHomeLatitudeKey = QStringLiteral("home/latitude");
const QString kHomeLongitudeKey = QStringLiteral("home/longitude");
const QString kChipProgramFolderKey = QStringLiteral("receiver/chipProgramFolder");
}   // namespace

WindowSettings::WindowSettings()
{
    // The organization name must be set before this object is built; setting it later does not
    // create the store.
    if (!QCoreApplication::organizationName().isEmpty())
        settings = std::make_unique<QSettings>();
}

QString WindowSettings::lastFolder(const QString &fallback) const
{
    return settings ? settings->value(kLastFolderKey, fallback).toString() : fallback;
}

void WindowSettings::rememberFolderOf(const QString &filePath)
{
    // Stores the folder, not the file: /data/gpx/a.gpx leaves /data/gpx.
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

std::optional<GeoPoint> WindowSettings::homePoint() const
{
    if (!settings || !settings->contains(kHomeLatitudeKey))
        return std::nullopt;
    bool latitudeRead = false;
    bool longitudeRead = false;
    const GeoPoint point{settings->value(kHomeLatitudeKey).toDouble(&latitudeRead),
                         settings->value(kHomeLongitudeKey).toDouble(&longitudeRead)};
    // A missing longitude or text that is no number fails the conversion, so half a point counts
    // as none. The limits themselves, 90 and 180, pass.
    if (!latitudeRead || !longitudeRead || qAbs(point.latitude) > 90.0
        || qAbs(point.longitude) > 180.0)
        return std::nullopt;
    return point;
}

void WindowSettings::rememberHomePoint(const std::optional<GeoPoint> &point)
{
    if (!settings)
        return;
    if (point) {
        settings->setValue(kHomeLatitudeKey, point->latitude);
        settings->setValue(kHomeLongitudeKey, point->longitude);
    } else {
        // Clearing removes both keys, so homePoint() finds no latitude and returns none.
        settings->remove(kHomeLatitudeKey);
        settings->remove(kHomeLongitudeKey);
    }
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
