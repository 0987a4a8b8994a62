// The application's title and the conversions between Qt strings and file paths.
#ifndef TAPERIX_UI_APP_TITLE_H_
#define TAPERIX_UI_APP_TITLE_H_

#include <QString>
#include <filesystem>

namespace taperix::ui {

// The title that captions the boxes: the program file's name without its folder and without
// everything from the first dot on, every character after the first in lower case. The first
// character stays as it is ("/opt/TAPERIX.EXE" gives "Taperix", "/usr/bin/taperix" "taperix").
QString ApplicationTitleFor(const QString& program_path);

// The title of the running program (from QCoreApplication::applicationFilePath()).
QString ApplicationTitle();

// A path as the file system spells it: the name in the local 8-bit encoding.
std::filesystem::path ToPath(const QString& file_name);

}  // namespace taperix::ui

#endif  // TAPERIX_UI_APP_TITLE_H_
