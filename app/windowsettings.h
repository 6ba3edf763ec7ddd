#pragma once

#include "pocketquery/coordinates.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// What the window remembers between sessions: the folder of the last Pocket Query, the home
// point and its geometry. Kept under the application's organization and name; a program that has
// not named itself (the tests) remembers nothing, so it never writes into the user's settings.
class WindowSettings
{
public:
    WindowSettings();

    // The last folder a Pocket Query was chosen from, or fallback.
    QString lastFolder(const QString &fallback) const;
    void rememberFolderOf(const QString &filePath);

    // The folder chosen with Receiver > Chip Programs; empty for none.
    QString chipProgramFolder() const;
    void rememberChipProgramFolder(const QString &folder);

    // Receiver > Home Point; none when not set.
    std::optional<GeoPoint> homePoint() const;
    void rememberHomePoint(const std::optional<GeoPoint> &point);

    QByteArray geometry() const;
    void rememberGeometry(const QByteArray &geometry);

private:
    std::unique_ptr<QSettings> settings;   // null when the application has no name
};
