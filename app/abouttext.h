#pragma once

#include <QString>

// The About box's text: the version, which chip images the build embedded and the licence.
QString aboutText();
