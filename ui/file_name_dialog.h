// The name a recording saved by the window carries on the calculator (FX-602P/603P): a small
// dialog with one field for up to six letters, digits or blanks of the alpha table. A blank field
// is six blanks, the command-line tool's default. OK checks the name with NamedLeadingBytes; a
// name that cannot be written shows why below the field, and the dialog stays open so that the
// user can correct it.
#ifndef TAPERIX_UI_FILE_NAME_DIALOG_H_
#define TAPERIX_UI_FILE_NAME_DIALOG_H_

#include <QDialog>
#include <QString>

#include "tokens/file_name.h"
#include "tokens/leading_bytes.h"
#include "tokens/token_table.h"

class QLabel;
class QLineEdit;

namespace taperix::ui {

// Why a name cannot be written, in the window's words.
QString FileNameProblemText(const tokens::FileNameError& error);

class FileNameDialog final : public QDialog {
  Q_OBJECT

 public:
  // tokens must outlive the dialog.
  explicit FileNameDialog(const tokens::TokenTables& tokens, QWidget* parent = nullptr);

  QString Name() const;
  void SetName(const QString& name);
  // Why the last OK was refused; empty while nothing was.
  QString Problem() const;
  // The leading bytes of the name last accepted.
  const tokens::LeadingBytes& leading_bytes() const { return leading_bytes_; }

  void accept() override;

 private:
  const tokens::TokenTables& tokens_;
  QLineEdit* name_edit_ = nullptr;
  QLabel* problem_label_ = nullptr;
  tokens::LeadingBytes leading_bytes_{};
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_FILE_NAME_DIALOG_H_
