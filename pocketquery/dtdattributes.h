#pragma once

#include <QStringView>

// How many attributes the <!ATTLIST> declarations of a DTD declare, as Qt's reader gives the
// DTD's text (parameter entities already replaced). Each adds to the work of every element.
int countDtdAttributeDeclarations(QStringView dtd);
