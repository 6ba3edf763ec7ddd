/*
 * Owns the session with the receiver and runs a programming job on it in stages. createSession
 * comes first, then pgrmInit, pgrmFileChunk for each piece and pgrmCleanup; a failed stage ends
 * the run.
 */
#pragma once

#include <QtGlobal>

class CTrekSession;
class CTrekLoaderCallbacks;

// The one object through which the window reaches the receiver.
class CTrekLoader
{
public:
    // Results of the programming stages.
    static constexpr int kStageOk = 0;
    // Returned by the chunk and cleanup stages; pgrmInit answers kStageFailed instead.
    static constexpr int kNoSession = -2;
    static constexpr int kStageFailed = -4;

    static constexpr qint32 kFlashBaudRate = 230400;

    CTrekLoader();
    ~CTrekLoader();
    CTrekLoader(const CTrekLoader &) = delete;
    CTrekLoader &operator=(const CTrekLoader &) = delete;

    void createSession();
    int resetSession();
    void closeSession();
    bool hasSession() const { return session != nullptr; }
    CTrekSession *currentSession() const { return session; }

    int pgrmInit(qint32 size, qint32 imageType);
    int pgrmFileChunk(qint32 length, qint32 offset, const unsigned char *data);
    int pgrmCleanup();

private:
    void reportResult(int code);

    CTrekSession *session = nullptr;
    // Owned here but used by the session, so it must outlive it.
    CTrekLoaderCallbacks *callbacks = nullptr;
    qint32 flashBaudRate = kFlashBaudRate;
};
