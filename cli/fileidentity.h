#pragma once

#include <QString>
#include <QStringList>

// Whether two paths name the same existing file, whatever names or links lead to it: the same
// device and inode on Unix, the same path once links are resolved elsewhere.
bool sameExistingFile(const QString &first, const QString &second);

// Why a command may not write its output file (named as kind, e.g. "the image file"): it is one
// of the Pocket Queries read, or a device, FIFO or socket, which a regular file would replace
// and break whatever uses it. Empty when it may.
QString outputFileProblem(const QStringList &inputs, const QString &output, const QString &kind);
