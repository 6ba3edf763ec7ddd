#include "loader/ctrekloader.h"

#include "loader/ctrekloadercallbacks.h"
#include "loader/ctreksession.h"
#include "loader/loaderresult.h"

namespace {
struct ImageKind
{
    qint32 imageType;
    int flashArea;
    quint32 maximumSize;
};

constexpr ImageKind kImageKinds[] = {
    {1, 3, 0x1FA000},   // cache database image
    {2, 0, 0x80000},    // firmware image
};

const ImageKind *imageKindFor(qint32 imageType)
{
    for (const ImageKind &kind : kImageKinds) {
        if (kind.imageType == imageType)
            return &kind;
    }
    return nullptr;
}
} // namespace

CTrekLoader::CTrekLoader() = default;

CTrekLoader::~CTrekLoader()
{
    closeSession();
    delete session;
    delete callbacks;
}

void CTrekLoader::createSession()
{
    auto *newCallbacks = new CTrekLoaderCallbacks(nullptr, nullptr, nullptr, 0);
    auto *newSession = new CTrekSession(newCallbacks, flashBaudRate);
    delete session;
    delete callbacks;
    callbacks = newCallbacks;
    session = newSession;
    session->probeDevice(true, true);
}

int CTrekLoader::resetSession()
{
    closeSession();
    createSession();
    return kStageOk;
}

void CTrekLoader::closeSession()
{
    if (!session)
        return;
    session->closeDevice();
    session->clear();
}

int CTrekLoader::pgrmInit(qint32 size, qint32 imageType)
{
    const ImageKind *kind = imageKindFor(imageType);
    if (!kind) {
        reportResult(InvalidFileType);
        return kStageFailed;
    }
    // Taken unsigned, so that a negative size is refused as well.
    if (static_cast<quint32>(size) > kind->maximumSize) {
        reportResult(InvalidFileSize);
        return kStageFailed;
    }
    if (!session)
        return kStageFailed;

    // A receiver that answered the version query runs its firmware and takes the command;
    // otherwise only the line sequence reaches its boot loader.
    if (session->isVersionsKnown())
        session->sendFlashUpdateCommand();
    else
        session->bootModeReset();

    const int result = session->beginFlash(static_cast<quint32>(size), kind->flashArea);
    if (result == Success)
        return kStageOk;
    reportResult(result);
    return kStageFailed;
}

int CTrekLoader::pgrmFileChunk(qint32 length, qint32 offset, const unsigned char *data)
{
    if (!session)
        return kNoSession;
    const int result =
        session->writeFlash(static_cast<quint32>(length), static_cast<quint32>(offset), data);
    if (result == Success)
        return kStageOk;
    reportResult(result);
    return kStageFailed;
}

int CTrekLoader::pgrmCleanup()
{
    if (!session)
        return kNoSession;
    const int result = session->finishFlash();
    reportResult(result);
    return result == Success ? kStageOk : kStageFailed;
}

// Ends a programming run, good or bad: nothing of the flash session stays open, the receiver
// restarts into its firmware, and the status text tells the outcome.
void CTrekLoader::reportResult(int code)
{
    if (!session)
        return;
    // A chunk refused for reaching past the image leaves the engine session started; closing
    // it here keeps the next run from failing with "Session Already Open".
    session->closeDevice();
    session->runModeReset();
    session->setStatusText(programmingResultText(code));
}
