/*
 * Edits an optional position as text. Each change of the field runs check(), which sets the point,
 * the message under the field and the OK button together, so they always agree. Cancel does not
 * bring back the starting point, so homePoint() is the user's answer only once the dialog was
 * accepted.
 */
#include "app/homepointdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HomePointDialog::HomePointDialog(const std::optional<GeoPoint> &current, QWidget *parent)
    : QDialog(parent), point(current)
{
    setWindowTitle(tr("Home Point"));
    auto *layout = new QVBoxLayout(this);
    auto *explanation =
        new QLabel(tr("Distances and bearings are measured from this point, and the nearest "
                      "caches are chosen around it. Type it as decimal degrees (47.36872, "
                      "8.54093) or as geocachers write it (N 47° 22.123 E 008° 32.456); leave it "
                      "empty for none."),
                   this);
    explanation->setWordWrap(true);
    positionEdit = new QLineEdit(this);
    positionEdit->setObjectName(QStringLiteral("homePointEdit"));
    explanation->setBuddy(positionEdit);
    if (current)
        positionEdit->setText(geocacherPositionText(*current));
    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("homePointProblemLabel"));
    problemLabel->setWordWrap(true);
    problemLabel->hide();
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(explanation);
    layout->addWidget(positionEdit);
    layout->addWidget(problemLabel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(positionEdit, &QLineEdit::textChanged, this, &HomePointDialog::check);
    // The starting text was set before textChanged was connected, so the first check is made here;
    // it also replaces the point passed in with what the field's text reads as.
    check();
}

void HomePointDialog::check()
{
    const QString text = positionEdit->text().trimmed();
    CoordinateProblem problem = CoordinateProblem::None;
    // Empty is settled before parsing, so that it counts as no problem and OK stays enabled; a
    // field of spaces alone is empty too, being trimmed.
    if (text.isEmpty()) {
        point.reset();
    } else {
        const CoordinateReading reading = parseCoordinates(text);
        point = reading.point;
        problem = reading.problem;
    }
    problemLabel->setText(coordinateProblemText(problem));
    problemLabel->setVisible(problem != CoordinateProblem::None);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(problem == CoordinateProblem::None);
}
