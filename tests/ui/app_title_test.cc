// The application title the boxes carry, from the program file's name.
#include "ui/app_title.h"

#include <QTest>

// Each row pairs a program path with the title expected for it: the folder is dropped, the name
// ends at its first dot, and the letters after the first become lower case.
class AppTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/taperix"
                           << "taperix";
    QTest::newRow("upper case") << "/opt/TAPERIX.EXE"
                                << "Taperix";
    QTest::newRow("mixed") << "/home/a/TaPeRiX"
                           << "Taperix";
    // The first letter keeps its case: t stays, APE becomes ape.
    QTest::newRow("first letter kept lower") << "/x/tAPE"
                                             << "tape";
    QTest::newRow("first dot ends the name") << "/x/Tape.Tool.bin"
                                             << "Tape";
    QTest::newRow("dot in a folder only") << "/x.y/Prog"
                                          << "Prog";
    // Ä counts as one letter and is kept; NDERN is lowered.
    QTest::newRow("umlaut") << "/x/ÄNDERN"
                            << "Ändern";
    QTest::newRow("no folder") << "Prog"
                               << "Prog";
    // The name starts with the dot, so nothing stands before it and the title is empty.
    QTest::newRow("hidden file") << "/x/.taperix"
                                 << "";
  }
  void applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(taperix::ui::ApplicationTitleFor(path), title);
  }
};

QTEST_MAIN(AppTitleTest)
#include "app_title_test.moc"
