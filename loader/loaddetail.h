#pragma once

#include "loader/loadresult.h"

#include <QJsonObject>
#include <QString>

// Where a run stopped and what became of the database, beside the Handy Info text that stays as
// it always was: for the panel's tooltip and the status bar ("Stopped while writing chunk 13
// (byte 12288); the burner refused the write: status 7 (the cells are not erased); the receiver's
// database is incomplete; load again."), and the fields of the scripts' JSON and the trace.
// Empty for success.
QString loadResultDetail(const LoadResult &result);

// What became of the receiver's database, in words: "the old database is still there", "the
// receiver's database is incomplete; load again", "the new database is complete".
QString databaseStateText(DatabaseState database);
// The same for scripts: "untouched", "incomplete", "complete".
QString databaseStateName(DatabaseState database);

// "prepare", "write-chunk" or "finish".
QString loadStepName(LoadStep step);
// The error's name for scripts: "none", "device-write-fail", ...
QString loadErrorName(LoadError error);

// step, error, chunk, offset, burnerStatus, burnerRequest (the refused request's name, such as
// "program"), reason, retries, receiverSilent and database; a field that does not apply is null.
QJsonObject loadResultJson(const LoadResult &result);
