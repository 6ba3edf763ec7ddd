#include "loader/programmingplan.h"

#include "loader/ctrekloader.h"
#include "loader/ctreksession.h"

#include <cmath>

namespace {
const char kUnspecifiedError[] = " -> Unspecified error...";
}

int chunkCountFor(qint32 size)
{
    if (size <= 0)
        return 0;
    return static_cast<int>(std::ceil(size * (1 / 1024.0)));
}

QString stageFailureText(int code, const QString &stage, const CTrekLoader &loader)
{
    if (code == CTrekLoader::kStageOk)
        return QString();
    // Without a session there is no status text to show, whatever the code.
    if (code == CTrekLoader::kStageFailed && loader.hasSession())
        return loader.currentSession()->statusText();
    return stage + QString::fromLatin1(kUnspecifiedError);
}
