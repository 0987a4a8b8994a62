// The program's entry: the application, the main window and the message loop.
#include <QApplication>

#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/pictures.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("taperix"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
  QApplication::setWindowIcon(taperix::ui::ApplicationIcon());
  taperix::ui::MainWindow window;
  window.show();
  // `taperix FILE` (and the desktop entry's %f): the file opens as if it had been dropped.
  taperix::ui::OpenCommandLineFile(window, QApplication::arguments());
  return QApplication::exec();
}
