#pragma once

#include <QString>

class QWidget;

// What a widget's text needs beyond the room it has, in pixels; empty when it is whole. An elided
// label may shorten its text only where elisionAllowed, and then its tool tip holds the whole.
QString textOverflow(QWidget *widget, bool elisionAllowed);
