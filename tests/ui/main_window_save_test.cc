// Save as recording: the program text view's text written as a recording that decodes back to
// it under the name the user gave, and bad text shown with its place.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <filesystem>

#include "tests/ui/main_window_fixture.h"
#include "tests/ui/tape_recordings.h"
#include "tokens/program_tokenizer.h"
#include "ui/file_name_dialog.h"

using taperix::tokens::TokenizeProgramText;
using taperix::testing::MainWindowFixture;
using taperix::testing::SaveAsRecording;
using taperix::testing::Tables;
using taperix::testing::ToQString;
using taperix::ui::FileNameDialog;

namespace {

// The FX-603P's ASCII spellings of ×, ÷, −, ↔, ≥ and π.
constexpr const char* kAsciiText =
    "P1\n\"AREA\" LBL1 MR00 * MR01 / 2 - 1 = HLT X<>M05 X>=0 PI GOTO1\n";

// Presses OK on the dialog as it stands: a blank name.
bool AcceptAsItStands(FileNameDialog& dialog) {
  // Whether the name was taken is read from the result, since accept() can refuse and leave the
  // dialog unaccepted.
  dialog.accept();
  return dialog.result() == QDialog::Accepted;
}

}  // namespace

// Qt Test runs the private slots as test cases, except the one ending in _data, which supplies
// rows to its namesake. Each case builds its own fixture, so no text, chooser or message box
// carries over to the next.
class MainWindowSaveTest : public QObject {
  Q_OBJECT

 private slots:
  // Round trip with a blank name: text to recording, recording back to text. The comparison is
  // exact, so the trailing spaces and line breaks have to survive as well.
  void theTextComesBackFromTheRecording() {
    MainWindowFixture f;
    const QString text = QStringLiteral("GOTO PRINT \nGOTO GOTO PRINT \n");
    f.controls().program_text_view->setPlainText(text);
    const auto file = f.folder() / "saved.wav";
    int asked = 0;
    // The choosers stand in for the two dialogs and must be set before the save, which calls them
    // while it runs.
    f.window().commands().SetNameChooser(AcceptAsItStands);
    f.window().commands().SetSaveChooser([&] {
      ++asked;
      return std::optional<QString>(ToQString(file));
    });
    QVERIFY(f.window().Guard([&] { SaveAsRecording(f.window()); }));
    QCOMPARE(asked, 1);
    QVERIFY(std::filesystem::exists(file));

    // Emptied first, so that the comparison at the end cannot pass on the text typed above.
    f.controls().program_text_view->clear();
    f.window().commands().OpenFile(ToQString(file));
    QVERIFY(f.window().document().imported() == nullptr);  // written in the native form
    f.controls().analyse_button->click();
    // The decoded text may be read only once the window is idle again.
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.controls().program_text_view->toPlainText(), text);
  }

  // The name dialog refuses what the leading bytes cannot hold, says why, and takes the
  // corrected name; the text may be typed in the ASCII spellings.
  void theNameIsAskedForCheckedAndScannedBack() {
    MainWindowFixture f(Tables::kShipped);
    const auto& tokens = f.window().document().token_tables();
    f.controls().program_text_view->setPlainText(QString::fromUtf8(kAsciiText));
    const auto file = f.folder() / "named.wav";
    QStringList problems;
    // One dialog gets all three names in turn, as if the user corrected a refused entry. The
    // chooser runs inside the save below, so exactly three collected problems also show that it
    // was asked once.
    f.window().commands().SetNameChooser([&](FileNameDialog& dialog) {
      for (const QString& name :
           {QStringLiteral("CLEAR"), QStringLiteral("A*B"), QStringLiteral("CALC12")}) {
        dialog.SetName(name);
        dialog.accept();
        problems.append(dialog.Problem());
      }
      // Read after the loop, so the answer is the state that the last name, CALC12, leaves behind.
      return dialog.result() == QDialog::Accepted;
    });
    f.window().commands().SetSaveChooser([&] { return std::optional<QString>(ToQString(file)); });
    QVERIFY(f.window().Guard([&] { SaveAsRecording(f.window()); }));
    QCOMPARE(problems.size(), 3);
    QVERIFY2(problems[0].contains(QStringLiteral("Umschaltcode 2B")), qPrintable(problems[0]));
    QVERIFY2(problems[1].startsWith(QStringLiteral("„*“ kann nicht")), qPrintable(problems[1]));
    QVERIFY(problems[2].isEmpty());
    QVERIFY(f.presenter().boxes.empty());

    f.window().commands().OpenFile(ToQString(file));
    // A scan rather than Analyse, because the scan fills the program list, where the name appears.
    f.window().commands().ScanRecording();
    QVERIFY(f.WaitIdle());
    auto* list = f.window().findChild<QListWidget*>(QStringLiteral("program_list"));
    QCOMPARE(list->count(), 1);
    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("Programm 1 „CALC12“: ")),
             qPrintable(list->item(0)->text()));
    // Tokens are compared instead of characters: the view may spell a token differently from the
    // ASCII input, such as × for *.
    QCOMPARE(
        taperix::tokens::TokenizeProgramText(f.controls().program_text_view->toPlainText().toStdString(), tokens),
        taperix::tokens::TokenizeProgramText(kAsciiText, tokens));
  }

  void cancellingTheNameWritesNothing() {
    MainWindowFixture f;
    f.controls().program_text_view->setPlainText(QStringLiteral("GOTO PRINT \n"));
    bool file_asked = false;
    f.window().commands().SetNameChooser([](FileNameDialog& dialog) {
      dialog.reject();
      return false;
    });
    // Would cancel too, but its real purpose is the flag: it stays false only if the name is asked
    // for first and its refusal ends the command.
    f.window().commands().SetSaveChooser([&] {
      file_asked = true;
      return std::optional<QString>();
    });
    // Guard returns true here: backing out is not reported as a failure.
    QVERIFY(f.window().Guard([&] { SaveAsRecording(f.window()); }));
    QVERIFY(!file_asked);
  }

  void badTextPutsTheCursorAtTheErrorAndWritesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    // Line and column count from 1: in "GOTO FOO", GOTO fills columns 1 to 4 and the space is 5,
    // so FOO starts at 6.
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
    f.window().commands().SetSaveChooser([&] { return std::optional<QString>(ToQString(file)); });
    SaveAsRecording(f.window());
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
