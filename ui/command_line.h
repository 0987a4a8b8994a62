// What the window does with its command line: `taperix FILE` opens FILE as a drop would.
#ifndef TAPERIX_UI_COMMAND_LINE_H_
#define TAPERIX_UI_COMMAND_LINE_H_

#include <QStringList>

namespace taperix::ui {

class MainWindow;

// arguments as QCoreApplication::arguments() gives them (the program first). Opens the first
// argument through Commands::OpenFile; errors go to the window's error box. Does nothing
// without an argument.
void OpenCommandLineFile(MainWindow& window, const QStringList& arguments);

}  // namespace taperix::ui

#endif  // TAPERIX_UI_COMMAND_LINE_H_
