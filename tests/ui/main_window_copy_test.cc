// "Als ASCII kopieren": the current program's text in pure 7-bit ASCII on the clipboard, offered
// in the program text's pop-up menu only while there is a program.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "encoder/program_encoder.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/tape_recordings.h"
#include "tokens/program_tokenizer.h"

using taperix::tokens::TokenizeProgramText;
using taperix::testing::MainWindowFixture;
using taperix::testing::Tables;
using taperix::testing::ToQString;

namespace {

// Signs with ASCII spellings (×, ÷, −, ↔, ≥, π, x̄) and alpha text.
constexpr const char* kSignsText =
    "P1\n\"AREA\" LBL1 MR00 × MR01 ÷ 2 − 1 = HLT X↔M05 x≥0 π x̄ GOTO1\n";

QAction* CopyAction(MainWindowFixture& f) {
  return f.window().findChild<QAction*>(QStringLiteral("copy_ascii_action"));
}

}  // namespace

class MainWindowCopyTest : public QObject {
  Q_OBJECT

 private slots:
  void theAnalysedProgramGoesToTheClipboardInAsciiThatEncodesBack() {
    MainWindowFixture f(Tables::kShipped);
    const auto& tokens = f.window().document().token_tables();
    QAction* copy = CopyAction(f);
    QVERIFY(copy != nullptr);
    QVERIFY(!copy->isEnabled());  // no program yet
    // The entry stands in the program text's own menu, after the view's copy entries.
    const auto menu = f.controls().program_text_view->Menu(QPoint(1, 1));
    QVERIFY(menu->actions().size() > 2);
    QCOMPARE(menu->actions().back(), copy);
    QCOMPARE(copy->text(), QStringLiteral("Als ASCII kopieren"));

    const auto file = f.folder() / "signs.wav";
    taperix::encoder::WriteProgramRecording(file, kSignsText, tokens);
    f.window().commands().OpenFile(ToQString(file));
    f.controls().analyse_button->click();
    QVERIFY(f.WaitIdle());
    QVERIFY(copy->isEnabled());
    QApplication::clipboard()->clear();
    copy->trigger();

    const QString copied = QApplication::clipboard()->text();
    QVERIFY(!copied.isEmpty());
    for (const QChar c : copied) QVERIFY2(c.unicode() < 0x80, qPrintable(copied));
    QVERIFY2(copied.contains(QStringLiteral("X<>M05")), qPrintable(copied));
    QCOMPARE(taperix::tokens::TokenizeProgramText(copied.toStdString(), tokens),
             taperix::tokens::TokenizeProgramText(kSignsText, tokens));
    // The view keeps the tables' own signs.
    QVERIFY(f.controls().program_text_view->toPlainText().contains(QStringLiteral("×")));

    // A new recording has no program until it is decoded.
    f.window().commands().OpenFile(ToQString(file));
    QVERIFY(!copy->isEnabled());
  }
};

QTEST_MAIN(MainWindowCopyTest)
#include "main_window_copy_test.moc"
