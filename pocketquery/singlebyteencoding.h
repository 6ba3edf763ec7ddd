#pragma once

#include <expat.h>

// Handler for XML_SetUnknownEncodingHandler: the single-byte encodings windows-1250 to 1258,
// ISO-8859-2 to 16 (where Qt decodes them), KOI8-R and KOI8-U, with their tables from Qt's
// decoders, and the names glibc and ICU give these and US-ASCII and ISO-8859-1 besides the ones
// expat knows itself (cp1252, latin1, ISO8859-1, ISO_8859-1, iso-ir-100, koi8r, ...). A byte
// that an encoding leaves undefined is no character, so the parser refuses it. Any other
// encoding stays unknown.
int XMLCALL singleByteEncoding(void *data, const XML_Char *name, XML_Encoding *info);
