/*
 * Opens the first argument after the program's name, if there is one, and ignores the others.
 */
#include "ui/command_line.h"

#include "ui/commands/commands.h"
#include "ui/main_window.h"

namespace taperix::ui {

void OpenCommandLineFile(MainWindow& window, const QStringList& arguments) {
  if (arguments.size() < 2) return;
  const QString file_name = arguments.at(1);
  window.Guard([&window, &file_name] { window.commands().OpenFile(file_name); });
}

}  // namespace taperix::ui
