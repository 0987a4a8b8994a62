// The code listing over a document: the current program's lines, their marks, and the selection
// in both directions.
#include "ui/views/listing_view.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "tests/ui/views/view_test_support.h"
#include "ui/document.h"

using taperix::testing::MadeUpProgram;
using taperix::testing::ReplaceWithRecording;
using taperix::testing::Silence;
using taperix::testing::TempDir;
using taperix::ui::Document;
using taperix::ui::ListingView;
using taperix::ui::ProgramSource;
using taperix::ui::SelectedFrom;

namespace {

const QString kHeader = QStringLiteral("Step: Bin      Hex Code");

// The lines marked in the listing, with their background colour.
std::vector<std::pair<int, QColor>> Marks(const ListingView& view) {
  // Keeps the order of extraSelections(), which the tests compare as well; block numbers count
  // from 0, the header's line.
  std::vector<std::pair<int, QColor>> marks;
  for (const QTextEdit::ExtraSelection& mark : view.extraSelections()) {
    marks.emplace_back(mark.cursor.blockNumber(), mark.format.background().color());
  }
  return marks;
}

// Compared exactly with the view's backgrounds: red for a byte that is not ok, blue for the
// selected one, amber for a repaired one.
const QColor kRedLine(255, 150, 150);
const QColor kBlueLine(150, 180, 255);
const QColor kAmberLine(255, 210, 130);

}  // namespace

// Each test declares its document before the view, so the view, which refers to it, is destroyed
// first.
class ListingViewTest : public QObject {
  Q_OBJECT

 private slots:
  void theCurrentProgramsLinesWithNotOkOnesRed() {
    Document document;
    ListingView view(document, nullptr);
    QCOMPARE(view.Lines(), QStringList{kHeader});
    document.ReplacePrograms(ProgramSource::kScan,
                             {MadeUpProgram(3, 1, 100), MadeUpProgram(5, 1, 100, {2, 4})});
    // Replacing the programs makes the first one current, hence three byte lines below the header
    // and not five.
    QCOMPARE(view.Lines().size(), 1 + 3);
    QVERIFY(Marks(view).empty());
    // No event loop runs before the checks, so the view has to follow the document within this
    // call.
    document.SetCurrentProgram(1);
    QCOMPARE(view.Lines(), (QStringList{kHeader, QStringLiteral("byte 0"), QStringLiteral("byte 1"),
                                        QStringLiteral("byte 2"), QStringLiteral("byte 3"),
                                        QStringLiteral("byte 4")}));
    // Byte k stands on line k + 1.
    QCOMPARE(Marks(view), (std::vector<std::pair<int, QColor>>{{3, kRedLine}, {5, kRedLine}}));
  }

  void aRepairedByteHasAnAmberLineNotARedOne() {
    Document document;
    ListingView view(document, nullptr);
    auto program = MadeUpProgram(4, 1, 100, {1, 2});
    // Byte 2 is still listed as not ok, so this checks that the repaired mark wins over the red
    // one.
    program.bytes[2].repaired = true;
    document.ReplacePrograms(ProgramSource::kScan, {program});
    QCOMPARE(Marks(view), (std::vector<std::pair<int, QColor>>{{2, kRedLine}, {3, kAmberLine}}));
  }

  void aClickedLineSelectsItsByteAndTheHeaderClearsIt() {
    Document document;
    ListingView view(document, nullptr);
    document.ReplacePrograms(ProgramSource::kScan, {MadeUpProgram(5, 1, 100, {2})});
    // Set up after the programs are in place, so that entry 0 is the signal from SelectLine(3).
    QSignalSpy selected(&document, &Document::selectionChanged);
    view.SelectLine(3);
    QCOMPARE(document.selected_byte(), std::optional<std::size_t>(2));
    QCOMPARE(selected.at(0).at(0).value<SelectedFrom>(), SelectedFrom::kListing);
    // The selected line shows over its red one.
    QCOMPARE(Marks(view).back(), std::make_pair(3, kBlueLine));
    // The header stands for no byte; the blue mark goes and the red one beneath it must survive.
    view.SelectLine(0);
    QVERIFY(!document.selected_byte());
    QCOMPARE(Marks(view), (std::vector<std::pair<int, QColor>>{{3, kRedLine}}));
  }

  void aMouseClickOnALineSelectsItsByte() {
    Document document;
    ListingView view(document, nullptr);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    document.ReplacePrograms(ProgramSource::kScan, {MadeUpProgram(5, 1, 100)});
    // cursorRect() is in viewport coordinates, so the click goes to the viewport; block 2 holds
    // byte 1.
    const QRect line_two = view.cursorRect(QTextCursor(view.document()->findBlockByNumber(2)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, line_two.center());
    QCOMPARE(document.selected_byte(), std::optional<std::size_t>(1));
  }

  void aByteSelectedInTheWaveformBringsItsLineIntoSight() {
    Document document;
    ListingView view(document, nullptr);
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    document.ReplacePrograms(ProgramSource::kScan, {MadeUpProgram(200, 1, 100)});
    document.SelectByte(150, SelectedFrom::kWaveform);
    QCOMPARE(view.textCursor().blockNumber(), 151);
    QVERIFY(view.viewport()->rect().contains(view.cursorRect().center()));
    // From the listing itself the cursor is where the user put it.
    view.setTextCursor(QTextCursor(view.document()->findBlockByNumber(4)));
    document.SelectByte(100, SelectedFrom::kListing);
    QCOMPARE(view.textCursor().blockNumber(), 4);
  }

  void aNewRecordingEmptiesTheListing() {
    TempDir folder;
    Document document;
    ListingView view(document, nullptr);
    document.ReplacePrograms(ProgramSource::kScan, {MadeUpProgram(5, 1, 100, {1})});
    // Byte 1 is now both not ok and selected, so both kinds of mark have to be cleared.
    document.SelectByte(1, SelectedFrom::kListing);
    ReplaceWithRecording(document, folder, "next.wav", Silence(100));
    // An empty text document still has one block, hence one empty string; the header is gone too,
    // unlike in a view just made.
    QCOMPARE(view.Lines(), QStringList{QString()});
    QVERIFY(Marks(view).empty());
  }
};

QTEST_MAIN(ListingViewTest)
#include "listing_view_test.moc"
