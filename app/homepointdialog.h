#pragma once

#include "pocketquery/coordinates.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Receiver > Home Point…: a position typed as decimal degrees or as geocachers write it. What
// cannot be read is said under the field, and OK waits for a position that can; an empty field
// clears the home point.
class HomePointDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HomePointDialog(const std::optional<GeoPoint> &current, QWidget *parent = nullptr);

    // The position typed; none for an empty field.
    std::optional<GeoPoint> homePoint() const { return point; }

private:
    void check();

    QLineEdit *positionEdit;
    QLabel *problemLabel;
    QDialogButtonBox *buttons;
    std::optional<GeoPoint> point;
};
