// Fuzz target: the version query reads whatever the line gives back. Every frame it reads is
// checked whole and no reply may make it read outside its buffers or run without end.

#include "fuzzedline.h"

#include "device/seriallink.h"
#include "device/versionquery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedLine line(data, size);
    SerialLink link(line, [](int) {});
    VersionQuery query(link);
    ReceiverVersions versions;
    query.run(QStringLiteral("fuzzed"), &versions);
    return 0;
}
