/*
 * Supplies the boot stub and burner bytes a flash session sends, each chosen separately at build
 * time between an included byte list and a generated placeholder. Those constants back two
 * function-local statics, which builtInChipPrograms copies into a pair. An image either borrows
 * bytes that must outlive it or points into its own storage.
 */
#include "flashengine/programimages.h"

#include "flashengine/standinimage.h"

// The build defines TREKORA_REAL_BOOT_STUB / TREKORA_REAL_BURNER when it was given the
// chip maker's files; their bytes then come from the generated lists beside the build.
namespace {
#ifdef TREKORA_REAL_BOOT_STUB
constexpr unsigned char kBootStubBytes[] = {
#include "bootstubimage.inc"
};
// The image is built with kBootStubSize rather than the array's own size, so a list of 1199 bytes
// would be read one byte past its end.
static_assert(sizeof kBootStubBytes == kBootStubSize, "the boot stub image has the wrong size");
constexpr bool kBootStubIsStandIn = false;
#else
// The tag fills the first 26 bytes and the seeded sequence the other 1174.
constexpr auto kBootStubArray =
    makeStandInImage<kBootStubSize>("TREKORA STAND-IN BOOT STUB", 0x1200B007u);
constexpr const unsigned char *kBootStubBytes = kBootStubArray.data();
constexpr bool kBootStubIsStandIn = true;
#endif

#ifdef TREKORA_REAL_BURNER
constexpr unsigned char kBurnerBytes[] = {
#include "burnerimage.inc"
};
static_assert(sizeof kBurnerBytes == kBurnerSize, "the burner image has the wrong size");
constexpr bool kBurnerIsStandIn = false;
#else
constexpr auto kBurnerArray = makeStandInImage<kBurnerSize>("TREKORA STAND-IN BURNER", 0x46FC0B0Eu);
constexpr const unsigned char *kBurnerBytes = kBurnerArray.data();
constexpr bool kBurnerIsStandIn = true;
#endif
}   // namespace

ProgramImage::ProgramImage(const unsigned char *data, quint32 size, ProgramSource from)
    : bytes(data), length(size), source(from)
{
}

ProgramImage::ProgramImage(const QByteArray &contents, ProgramSource from, const QString &filePath)
    : length(quint32(contents.size())), source(from), path(filePath), storage(contents)
{
    // Taken from the member, not the parameter, so the buffer lives as long as the image;
    // constData does not detach it from other copies.
    bytes = reinterpret_cast<const unsigned char *>(storage.constData());
}

QByteArray ProgramImage::toByteArray() const
{
    return QByteArray(reinterpret_cast<const char *>(bytes), int(length));
}

const ProgramImage &bootStubImage()
{
    static const ProgramImage image(kBootStubBytes, kBootStubSize,
                                    kBootStubIsStandIn ? ProgramSource::StandIn
                                                       : ProgramSource::Embedded);
    return image;
}

const ProgramImage &burnerImage()
{
    static const ProgramImage image(kBurnerBytes, kBurnerSize,
                                    kBurnerIsStandIn ? ProgramSource::StandIn
                                                     : ProgramSource::Embedded);
    return image;
}

ChipPrograms builtInChipPrograms()
{
    return {bootStubImage(), burnerImage()};
}
