// Save as recording: the program text view's text written as a recording that decodes back to
// it, and bad text shown with its place.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <filesystem>

#include "tests/ui/main_window_fixture.h"
#include "tests/ui/tape_recordings.h"

using taperix::testing::MainWindowFixture;
using taperix::testing::ToQString;

class MainWindowSaveTest : public QObject {
  Q_OBJECT

 private slots:
  void theTextComesBackFromTheRecording() {
    MainWindowFixture f;
    const QString text = QStringLiteral("GOTO PRINT \nGOTO GOTO PRINT \n");
    f.controls().program_text_view->setPlainText(text);
    const auto file = f.folder() / "saved.wav";
    int asked = 0;
    f.window().SetSaveChooser([&] {
      ++asked;
      return std::optional<QString>(ToQString(file));
    });
    QVERIFY(f.window().Guard([&] { f.window().SaveAsRecording(); }));
    QCOMPARE(asked, 1);
    QVERIFY(std::filesystem::exists(file));

    f.controls().program_text_view->clear();
    f.window().OpenFile(ToQString(file));
    QVERIFY(f.window().document().imported() == nullptr);  // written in the native form
    f.controls().analyse_button->click();
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.controls().program_text_view->toPlainText(), text);
  }

  void badTextPutsTheCursorAtTheErrorAndWritesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("unknown token") << QStringLiteral("PRINT \nGOTO FOO PRINT \n") << 2 << 6;
    QTest::newRow("unknown token at a line's start") << QStringLiteral("PRINT \n\nXY\n") << 3 << 1;
  }

  void badTextPutsTheCursorAtTheErrorAndWritesNothing() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    MainWindowFixture f;
    f.controls().program_text_view->setPlainText(text);
    const auto file = f.folder() / "never.wav";
    f.window().SetSaveChooser([&] { return std::optional<QString>(ToQString(file)); });
    f.window().SaveAsRecording();
    QVERIFY(!std::filesystem::exists(file));
    QCOMPARE(f.presenter().boxes.size(), std::size_t{1});
    QVERIFY2(f.presenter().boxes[0].text.startsWith(
                 QStringLiteral("Zeile %1, Spalte %2: ").arg(line).arg(column)),
             qPrintable(f.presenter().boxes[0].text));
    const QTextCursor cursor = f.controls().program_text_view->textCursor();
    QCOMPARE(cursor.blockNumber() + 1, line);
    QCOMPARE(cursor.positionInBlock() + 1, column);
    // The text stays as the user wrote it.
    QCOMPARE(f.controls().program_text_view->toPlainText(), text);
  }
};

QTEST_MAIN(MainWindowSaveTest)
#include "main_window_save_test.moc"
