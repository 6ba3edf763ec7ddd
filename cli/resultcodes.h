#pragma once

#include <QString>

enum class ImportStatus;
struct ReceiverReport;

// Stable identifiers beside the human texts of the JSON output; scripts rely on them never
// changing. A programming run's are loadResultCode's.

// Why a Pocket Query was refused: "no-file-chosen", "cannot-read", "parse-error",
// "not-pocket-query", "not-gpx-1.0", "image-failed"; empty when it was not.
QString importProblemCode(ImportStatus status);
// What a probe found: "detected" (the versions were read), "update-kit-detected" (a port, but no
// answer) or "detection-failed" (no port).
QString detectionCode(const ReceiverReport &report);
