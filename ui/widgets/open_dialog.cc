#include "ui/widgets/open_dialog.h"

#include <QDir>
#include <QFileDialog>

namespace taperix::ui {

OpenDialog::OpenDialog(QWidget* parent) : parent_(parent) {}

QStringList OpenDialog::FilterDescriptions() const {
  const QStringList parts = filter_.split(QLatin1Char('|'));
  QStringList descriptions;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) descriptions << parts[i];
  return descriptions;
}

QList<QStringList> OpenDialog::FilterPatterns() const {
  const QStringList parts = filter_.split(QLatin1Char('|'));
  QList<QStringList> patterns;
  for (qsizetype i = 1; i < parts.size(); i += 2) {
    patterns << parts[i].split(QLatin1Char(';'), Qt::SkipEmptyParts);
  }
  return patterns;
}

std::optional<QString> OpenDialog::Execute() const {
  return chooser_ ? chooser_(*this) : RunFileDialog();
}

std::optional<QString> OpenDialog::RunFileDialog() const {
  QFileDialog dialog(parent_);
  // Qt's own dialog behaves the same everywhere: it lets the user type any name, existing or not,
  // and matches the patterns in any letter case.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Each entry is shown as its description alone; the patterns Qt needs follow in brackets.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowTitle(QStringLiteral("Öffnen"));
  dialog.setDirectory(initial_dir_);
  QStringList name_filters;
  const QStringList descriptions = FilterDescriptions();
  const QList<QStringList> patterns = FilterPatterns();
  for (qsizetype i = 0; i < descriptions.size(); ++i) {
    name_filters << descriptions[i] + QStringLiteral(" (") +
                        patterns.value(i).join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  if (!name_filters.isEmpty()) dialog.setNameFilters(name_filters);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(files.first());
}

}  // namespace taperix::ui
