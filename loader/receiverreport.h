#pragma once

#include <QMetaType>
#include <QString>

// What a probe found: the three texts of the Handy Info panel.
struct ReceiverReport
{
    QString status;     // "The Trekora detected!", "... Update Kit detected!", "... detection failed."
    QString firmware;
    QString database;
    bool versionsKnown = false;
    bool portFound = false;   // TREKORA_PORT or the bridge named a port to ask
};
Q_DECLARE_METATYPE(ReceiverReport)
