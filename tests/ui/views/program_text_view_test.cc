// The program text over a document: the current program's text, the ASCII action's state, the
// pop-up menu and where an error in the text is shown.
#include "ui/views/program_text_view.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include "tests/ui/views/view_test_support.h"
#include "ui/document.h"

using taperix::testing::MadeUpProgram;
using taperix::testing::ReplaceWithRecording;
using taperix::testing::Silence;
using taperix::testing::TempDir;
using taperix::ui::Document;
using taperix::ui::ListedProgram;
using taperix::ui::ProgramSource;
using taperix::ui::ProgramTextView;

namespace {

ListedProgram WithText(std::optional<std::string> text, std::optional<std::string> ascii) {
  ListedProgram program = MadeUpProgram(1, 1, 100);
  program.text = std::move(text);
  program.ascii_text = std::move(ascii);
  return program;
}

}  // namespace

class ProgramTextViewTest : public QObject {
  Q_OBJECT

 private slots:
  void theCurrentProgramsTextAndItsAsciiAction() {
    Document document;
    ProgramTextView view(document, nullptr);
    QAction* copy = view.copy_ascii_action();
    QCOMPARE(copy->objectName(), QStringLiteral("copy_ascii_action"));
    QVERIFY(!copy->isEnabled());
    document.ReplacePrograms(ProgramSource::kScan, {WithText("P1\n2 × 3 = EXE", "P1\n2 * 3 = EXE"),
                                                    WithText(std::nullopt, std::nullopt)});
    QCOMPARE(view.toPlainText(), QStringLiteral("P1\n2 × 3 = EXE"));
    QVERIFY(copy->isEnabled());
    // A program without a text of its own leaves the text; there is nothing to copy as ASCII.
    document.SetCurrentProgram(1);
    QCOMPARE(view.toPlainText(), QStringLiteral("P1\n2 × 3 = EXE"));
    QVERIFY(!copy->isEnabled());
    document.SetCurrentProgram(0);
    QVERIFY(copy->isEnabled());
    // No program at all empties it.
    document.ReplacePrograms(ProgramSource::kScan, {});
    QVERIFY(view.toPlainText().isEmpty());
    QVERIFY(!copy->isEnabled());
  }

  void aNewRecordingEmptiesTheText() {
    TempDir folder;
    Document document;
    ProgramTextView view(document, nullptr);
    document.ReplacePrograms(ProgramSource::kAnalyse, {WithText("P0", "P0")});
    ReplaceWithRecording(document, folder, "next.wav", Silence(100));
    QVERIFY(view.toPlainText().isEmpty());
    QVERIFY(!view.copy_ascii_action()->isEnabled());
  }

  void theMenuEndsWithTheAsciiEntry() {
    Document document;
    ProgramTextView view(document, nullptr);
    const std::unique_ptr<QMenu> menu = view.Menu(QPoint(1, 1));
    QVERIFY(menu->actions().size() > 2);
    QCOMPARE(menu->actions().back(), view.copy_ascii_action());
    QVERIFY(menu->actions()[menu->actions().size() - 2]->isSeparator());
  }

  // Where Save as recording found an error: the cursor goes to the line and column, kept inside
  // the line.
  void showPositionPutsTheCursorThere_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("position_in_block");
    QTest::newRow("inside a line") << 2 << 3 << 1 << 2;
    QTest::newRow("column 0 at the start") << 3 << 0 << 2 << 0;
    QTest::newRow("past the end at the end") << 1 << 40 << 0 << 4;
  }
  void showPositionPutsTheCursorThere() {
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, block);
    QFETCH(int, position_in_block);
    Document document;
    ProgramTextView view(document, nullptr);
    view.setPlainText(QStringLiteral("LBL1\nGOTO 9\nHLT"));
    view.ShowPosition(line, column);
    QCOMPARE(view.textCursor().blockNumber(), block);
    QCOMPARE(view.textCursor().positionInBlock(), position_in_block);
  }
};

QTEST_MAIN(ProgramTextViewTest)
#include "program_text_view_test.moc"
