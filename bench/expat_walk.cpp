// The practical limit of reading a Pocket Query: expat walks the file and only counts its
// elements and text bytes. The import benchmark runs it beside the import.

#include <expat.h>

#include <cstdio>
#include <vector>

namespace {

struct Counts
{
    long elements = 0;
    long textBytes = 0;
};

void XMLCALL onStart(void *counts, const XML_Char *, const XML_Char **)
{
    ++static_cast<Counts *>(counts)->elements;
}

void XMLCALL onEnd(void *, const XML_Char *) {}

void XMLCALL onText(void *counts, const XML_Char *, int length)
{
    static_cast<Counts *>(counts)->textBytes += length;
}

}   // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: expat_walk FILE.gpx\n");
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "rb");
    if (!file)
        return 1;
    XML_Parser parser = XML_ParserCreate(nullptr);
    Counts counts;
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    std::vector<char> buffer(64 * 1024);
    bool wellFormed = true;
    for (bool last = false; !last && wellFormed;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        last = got < buffer.size();
        wellFormed = XML_Parse(parser, buffer.data(), static_cast<int>(got), last) == XML_STATUS_OK;
    }
    XML_ParserFree(parser);
    std::fclose(file);
    std::printf("%ld elements, %ld text bytes\n", counts.elements, counts.textBytes);
    return wellFormed ? 0 : 1;
}
