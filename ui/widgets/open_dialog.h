// The open-file dialog: an initial folder and a filter; it returns the user's choice and keeps
// none. The chosen name need not exist.
//
// The filter is written as pairs "description|patterns|description|patterns...", patterns
// separated by ";". Patterns match in any letter case, so "*.WAV" lists a.wav and B.Wav too.
//
// What actually asks the user is a Chooser: the program uses a QFileDialog; tests install one
// that answers at once.
#ifndef TAPERIX_UI_WIDGETS_OPEN_DIALOG_H_
#define TAPERIX_UI_WIDGETS_OPEN_DIALOG_H_

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace taperix::ui {

class OpenDialog {
 public:
  // The confirmed file name, or std::nullopt when the user cancelled.
  using Chooser = std::function<std::optional<QString>(const OpenDialog& dialog)>;

  // parent owns the dialog window while it is shown; it may be null.
  explicit OpenDialog(QWidget* parent = nullptr);

  const QString& InitialDir() const { return initial_dir_; }
  void SetInitialDir(const QString& dir) { initial_dir_ = dir; }
  const QString& Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }

  // The filter as "description (patterns)" entries and their pattern lists, in order.
  QStringList FilterDescriptions() const;
  QList<QStringList> FilterPatterns() const;

  // Shows the dialog and waits for the user: the chosen file's path, or std::nullopt when the
  // user cancelled.
  std::optional<QString> Execute() const;

  void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }

 private:
  std::optional<QString> RunFileDialog() const;

  QWidget* parent_;
  QString initial_dir_;
  QString filter_;
  Chooser chooser_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_OPEN_DIALOG_H_
