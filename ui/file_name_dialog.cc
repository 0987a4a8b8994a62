/*
 * Asks for the file name in one field and turns it into leading bytes when OK is pressed. The
 * constructor wires OK to accept, which either stores the bytes and closes the dialog or shows the
 * worded reason and leaves it open. The problem label doubles as the state of the last refusal:
 * hidden means there is none, and Problem relies on that.
 */
#include "ui/file_name_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace taperix::ui {

namespace {

const QColor kProblemRed(176, 0, 0);

}  // namespace

QString FileNameProblemText(const tokens::FileNameError& error) {
  switch (error.problem()) {
    case tokens::FileNameError::Problem::kTooLong:
      return QStringLiteral("Ein Dateiname hat höchstens sechs Zeichen.");
    case tokens::FileNameError::Problem::kNotNameCharacter:
      return QStringLiteral(
                 "„%1“ kann nicht in einem Dateinamen stehen: nur Buchstaben, Ziffern und "
                 "Leerzeichen der Alpha-Tabelle.")
          .arg(QString::fromStdString(error.character()));
    case tokens::FileNameError::Problem::kSwitchesToAlpha:
      return QStringLiteral(
          "Mit diesem Namen stünde der Umschaltcode 2B ungerade oft vor dem Programm, und der "
          "Rechner läse es als Text. Bitte einen anderen Namen wählen.");
  }
  // Reached only by a problem value that has no case above; the exception's own message then
  // stands in for the window's wording.
  return QString::fromUtf8(error.what());
}

FileNameDialog::FileNameDialog(const tokens::TokenTables& tokens, QWidget* parent)
    : QDialog(parent), tokens_(tokens) {
  setObjectName(QStringLiteral("file_name_dialog"));
  setWindowTitle(QStringLiteral("Als Aufnahme speichern"));
  auto* layout = new QVBoxLayout(this);
  // The dialog grows with the reason below the field, which may take several lines.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* label = new QLabel(
      QStringLiteral("Dateiname im Rechner: bis zu sechs Buchstaben, Ziffern oder Leerzeichen.\n"
                     "Leer bleibt die Datei ohne Namen."),
      this);
  layout->addWidget(label);
  name_edit_ = new QLineEdit(this);
  name_edit_->setObjectName(QStringLiteral("file_name_edit"));
  // QLineEdit applies this limit to typed and pasted text and also cuts what SetName passes in.
  name_edit_->setMaxLength(tokens::kFileNameLength);
  label->setBuddy(name_edit_);
  layout->addWidget(name_edit_);
  problem_label_ = new QLabel(this);
  problem_label_->setObjectName(QStringLiteral("file_name_problem"));
  problem_label_->setWordWrap(true);
  // A fixed width makes a long reason wrap and add height; the dialog stays as wide as the label
  // above needs.
  problem_label_->setFixedWidth(label->sizeHint().width());
  QPalette palette = problem_label_->palette();
  palette.setColor(QPalette::WindowText, kProblemRed);
  problem_label_->setPalette(palette);
  problem_label_->hide();
  layout->addWidget(problem_label_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  // accept is virtual, so this connection reaches FileNameDialog::accept and its check, not the
  // base version.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Typing again clears the last refusal: it spoke of the name before.
  connect(name_edit_, &QLineEdit::textEdited, problem_label_, &QLabel::hide);
}

QString FileNameDialog::Name() const { return name_edit_->text(); }

void FileNameDialog::SetName(const QString& name) { name_edit_->setText(name); }

QString FileNameDialog::Problem() const {
  // isHidden asks about the label's own hide, so the answer is right even while the dialog is not
  // on screen, when isVisible would be false for every label.
  return problem_label_->isHidden() ? QString() : problem_label_->text();
}

void FileNameDialog::accept() {
  try {
    // The assignment happens only if the call returns, so a refused name leaves the bytes of the
    // last accepted one in place.
    leading_bytes_ = tokens::NamedLeadingBytes(Name().toStdString(), tokens_);
  } catch (const tokens::FileNameError& error) {
    problem_label_->setText(FileNameProblemText(error));
    problem_label_->show();
    name_edit_->setFocus();
    // With the whole name selected, the next key typed replaces it, and that edit also hides the
    // reason.
    name_edit_->selectAll();
    return;
  }
  problem_label_->hide();
  QDialog::accept();
}

}  // namespace taperix::ui
