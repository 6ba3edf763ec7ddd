#pragma once

#include <QString>

// Whether two paths name the same existing file, whatever names or links lead to it: the same
// device and inode on Unix, the same path once links are resolved elsewhere.
bool sameExistingFile(const QString &first, const QString &second);
