#pragma once

#include <expat.h>

// Handler for XML_SetUnknownEncodingHandler: the single-byte encodings windows-1250 to 1258 and
// ISO-8859-2 to 16 (expat knows ISO-8859-1 itself), with their tables from Qt's decoders. Any
// other encoding stays unknown.
int XMLCALL singleByteEncoding(void *data, const XML_Char *name, XML_Encoding *info);
