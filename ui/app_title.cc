#include "ui/app_title.h"

#include <QCoreApplication>
#include <QFile>

namespace taperix::ui {

QString ApplicationTitleFor(const QString& program_path) {
  // Only '/' separates folders here; a backslash is an ordinary character of a Linux file name.
  QString name = program_path.mid(program_path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() { return ApplicationTitleFor(QCoreApplication::applicationFilePath()); }

std::filesystem::path ToPath(const QString& file_name) {
  return std::filesystem::path(QFile::encodeName(file_name).toStdString());
}

}  // namespace taperix::ui
