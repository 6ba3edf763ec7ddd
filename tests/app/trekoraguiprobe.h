#pragma once

#include "app/trekoragui.h"
#include "loader/ctrekloader.h"
#include "pocketquery/cachedatabase.h"
#include "ui_trekoragui.h"

// Reaches the window's state and private steps for its tests (the window names it a friend).
class TrekoraGuiProbe
{
public:
    explicit TrekoraGuiProbe(trekoraGui &window) : window(window) {}

    Ui::trekoraGui &ui() const { return *window.ui; }
    CacheDatabase &cacheDb() const { return *window.cacheDb; }
    CTrekLoader &loader() const { return *window.loader; }
    // Puts another facade in place of the window's own, which is closed and released.
    void replaceLoader(CTrekLoader *replacement) const
    {
        delete window.loader;
        window.loader = replacement;
    }

    const QString &selectedFile() const { return window.selectedFile; }
    const QString &pqName() const { return window.pq.pqName; }
    qint32 cacheCount() const { return window.pq.cacheCount; }
    qint32 fifoOrder() const { return window.fifoOrder; }
    qint32 &downloadBusy() const { return window.downloadBusy; }
    qint32 bytesSent() const { return window.bytesSent; }
    qint32 chunkTotal() const { return window.chunkTotal; }
    const QString &loaderMessage() const { return window.loaderMessage; }

    void startProgramming(qint32 size, const unsigned char *bytes) const { window.startProgramming(size, bytes); }

private:
    trekoraGui &window;
};
