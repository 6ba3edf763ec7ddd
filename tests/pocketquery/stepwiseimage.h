#pragma once

#include <QByteArray>
#include <QString>

// The image of one Pocket Query through the import's steps one by one (open, read, build),
// as Download took them before they were one call; empty when a step fails.
QByteArray stepwiseImage(const QString &path, bool fifoOrder);
