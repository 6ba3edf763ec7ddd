#pragma once

#include <QString>

// Qt aborts when it cannot open a display, so the entry point asks first. Returns the
// one-line explanation to print when no display can be reached, or an empty text.
QString missingDisplayMessage();
