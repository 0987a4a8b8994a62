// The main window after start-up: its controls, layout, start-up outcomes and the error path.
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <stdexcept>

#include "tests/ui/form_fixture.h"
#include "ui/media_player.h"
#include "ui/panels.h"
#include "ui/splitter.h"
#include "ui/status_bar.h"

using taperix::testing::FormFixture;
using taperix::testing::Tables;
using taperix::ui::BoxKind;
using taperix::ui::TForm1;

namespace {

// The caption is expected unchanged after a clean start, after a start without the code table and
// after a click on SpeedButton1.
const QString kStartCaption = QStringLiteral("Taperix Version 13.04.2005");

// Every control: name, the class it must be, its parent's name, its bounds at the design size.
struct ControlRow {
  // The Qt object name, which findChild looks up and failure messages print.
  const char* name;
  // Passed to inherits(), so a subclass passes too: "QWidget" for Image1 accepts any widget.
  // Classes with a namespace need the full qualified name.
  const char* kind;
  const char* parent;
  // Relative to the parent, not to the window: Label1 at y 78 lies 78 pixels below the top of
  // Panel1.
  QRect bounds;
};

// The rows directly under Form1 fill the window without gaps. Across, 400 + 8 + 319 = 727; down,
// 25 + 376 + 7 + 94 + 17 + 19 = 538. A changed size therefore needs its neighbours' rows changed
// too.
const ControlRow kControls[] = {
    {"ToolBar1", "taperix::ui::ToolBar", "Form1", {0, 0, 727, 25}},
    {"SpeedButton1", "QToolButton", "ToolBar1", {0, 2, 23, 22}},
    {"SpeedButton2", "QToolButton", "ToolBar1", {23, 2, 23, 22}},
    {"SpeedButton3", "QToolButton", "ToolBar1", {46, 2, 27, 22}},
    {"MediaPlayer1", "taperix::ui::MediaPlayer", "ToolBar1", {73, 2, 57, 22}},
    {"Panel5", "taperix::ui::Panel", "Form1", {0, 25, 400, 376}},
    {"RichEdit1", "QTextEdit", "Panel5", {1, 1, 398, 374}},
    {"Splitter1", "taperix::ui::Splitter", "Form1", {400, 25, 8, 376}},
    {"Memo2", "QPlainTextEdit", "Form1", {408, 25, 319, 376}},
    {"Splitter2", "taperix::ui::Splitter", "Form1", {0, 401, 727, 7}},
    {"Panel4", "taperix::ui::Panel", "Form1", {0, 408, 727, 94}},
    {"Panel1", "taperix::ui::Panel", "Panel4", {1, 1, 40, 92}},
    {"Trigger", "QSlider", "Panel1", {1, 1, 38, 77}},
    {"Label1", "QLabel", "Panel1", {1, 78, 38, 13}},
    {"Image1", "QWidget", "Panel4", {41, 1, 655, 92}},
    {"Panel3", "taperix::ui::Panel", "Panel4", {696, 1, 30, 92}},
    {"Zoom", "QSlider", "Panel3", {1, 1, 28, 77}},
    {"Label3", "QLabel", "Panel3", {1, 78, 28, 13}},
    {"ScrollBar1", "QScrollBar", "Form1", {0, 502, 727, 17}},
    {"StatusBar1", "taperix::ui::StatusBar", "Form1", {0, 519, 727, 19}},
};

// Delivers the event synchronously, so its effects are there when the call returns. The argument
// buttons is the state after the event: the left button for a press, none for a release. The
// global point is worked out from where the widget is at that moment.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  const QPointF local(at);
  QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Drags a widget with the left button from one of its points by (dx, dy).
void Drag(QWidget* widget, QPoint from, int dx, int dy) {
  SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseMove, from + QPoint(dx, dy), Qt::LeftButton);
  // Mapped after the move has been handled. If the widget has followed the drag by then, this
  // global point lies a further (dx, dy) away, yet the sizes expected below count the distance
  // only once.
  SendMouse(widget, QEvent::MouseButtonRelease, from + QPoint(dx, dy), Qt::NoButton);
}

// Looks at one column of the table over all codes and stops at the first text found. The new_line
// flags are not examined.
bool AllTextsEmpty(const taperix::TokenTables& tokens, int table) {
  for (const auto& entry : tokens) {
    if (!entry[static_cast<std::size_t>(table)].text.empty()) return false;
  }
  return true;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Every slot builds its own FormFixture, so
// no window or recorded box carries over, and a failed QCOMPARE or QVERIFY leaves only the slot it
// stands in.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void normalStartUp() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    QCOMPARE(form.windowTitle(), kStartCaption);
    QVERIFY(fixture.presenter().boxes.empty());
    // Disabled only after a clean start; the three tests with a failing table expect this button
    // enabled.
    QVERIFY(!form.SpeedButton3->isEnabled());
    QVERIFY(form.SpeedButton2->isEnabled());
    QCOMPARE(form.AnalyseState.table, 1);
    // The first index is the code, the second the table: code 65 is read from the code table, code
    // 66 below from the alphabet table.
    QCOMPARE(form.Tokens[65][0].text, std::string("PRINT"));
    QVERIFY(form.Tokens[65][0].new_line);
    QCOMPARE(form.Tokens[66][1].text, std::string("B"));
    QCOMPARE(form.Memo2Lines(), QStringList{QStringLiteral("Step: Bin      Hex Code")});
    QVERIFY(form.RichEdit1->toPlainText().isEmpty());
    QCOMPARE(form.Trigger->value(), 30);
    QCOMPARE(form.Zoom->value(), 2);
    QCOMPARE(form.ScrollBar1->value(), 0);
    QCOMPARE(form.ScrollBar1->minimum(), 0);
    QCOMPARE(form.ScrollBar1->maximum(), 100);
    QVERIFY(form.DialogFileName().isEmpty());
    for (int panel = 0; panel < taperix::ui::StatusBar::kPanelCount; ++panel) {
      QVERIFY(form.StatusBar1->PanelText(panel).isEmpty());
    }
    QCOMPARE(form.pos(), QPoint(154, 90));
    QCOMPARE(form.size(), QSize(727, 538));
    QVERIFY(!form.windowIcon().isNull());
  }

  // Both columns stay empty but only one box appears, the one for code.csv. The caption is set all
  // the same, while AnalyseState.table stays 0 instead of the 1 of a clean start.
  void startWithoutCodeTable() {
    FormFixture fixture(Tables::kNone);
    TForm1& form = fixture.form();
    const auto& boxes = fixture.presenter().boxes;
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].kind, BoxKind::kError);
    QCOMPARE(boxes[0].title, QStringLiteral("window_test"));
    // The message carries the full path, so the expected text is put together from the current
    // directory at run time.
    QCOMPARE(boxes[0].text, QStringLiteral("Datei %1/Daten/code.csv kann nicht geöffnet werden.")
                                .arg(QDir::currentPath()));
    QCOMPARE(form.windowTitle(), kStartCaption);
    QVERIFY(AllTextsEmpty(form.Tokens, 0));
    QVERIFY(AllTextsEmpty(form.Tokens, 1));
    QCOMPARE(form.AnalyseState.table, 0);
    QVERIFY(form.SpeedButton3->isEnabled());
  }

  // The code table is read before the alphabet table, so its entries survive the failure: code 66
  // still gives GOTO while column 1 is empty.
  void startWithoutAlphaTable() {
    FormFixture fixture(Tables::kCodeOnly);
    TForm1& form = fixture.form();
    const auto& boxes = fixture.presenter().boxes;
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].kind, BoxKind::kError);
    QCOMPARE(boxes[0].text, QStringLiteral("Datei %1/Daten/Alpha.csv kann nicht geöffnet werden.")
                                .arg(QDir::currentPath()));
    QCOMPARE(form.Tokens[66][0].text, std::string("GOTO"));
    QVERIFY(AllTextsEmpty(form.Tokens, 1));
    QVERIFY(form.SpeedButton3->isEnabled());
  }

  void failingTableLineStopsStartUp() {
    // A malformed line: the loader's own words reach the box, with the full stop rule applied.
    FormFixture fixture(Tables::kNone);
    // The fixture's own form has already reported the missing file, which is box 0. Only now is
    // the file written, with a good first line and a second one whose code is not a number.
    fixture.folder().Write("Daten/code.csv", std::string_view("65,,PRINT\nzwei,,X\n"));
    // A second form on the same presenter, so its error is added as box 1. Declared after the
    // fixture, it is destroyed before the presenter it points to.
    TForm1 again(&fixture.presenter());
    const auto& boxes = fixture.presenter().boxes;
    QCOMPARE(boxes.size(), std::size_t{2});
    QCOMPARE(boxes[1].text, QStringLiteral("'zwei' ist kein gültiger Integerwert."));
    // The line ahead of the malformed one stays loaded; the failure does not roll the table back.
    QCOMPARE(again.Tokens[65][0].text, std::string("PRINT"));
    QVERIFY(again.SpeedButton3->isEnabled());
  }

  void controlTree() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    for (const ControlRow& row : kControls) {
      // findChild searches all levels, so finding a control says nothing about its place; the
      // parent comparison below pins that down.
      auto* control = form.findChild<QWidget*>(QString::fromLatin1(row.name));
      QVERIFY2(control != nullptr, row.name);
      QVERIFY2(control->inherits(row.kind), row.name);
      QCOMPARE(control->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    }
    auto* menu = form.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu != nullptr);
    QVERIFY(menu->actions().isEmpty());
    // The public members must be the very objects found by name, not merely controls of the same
    // class.
    QCOMPARE(form.findChild<QToolButton*>(QStringLiteral("SpeedButton3")), form.SpeedButton3);
    QCOMPARE(form.findChild<QSlider*>(QStringLiteral("Zoom")), form.Zoom);
  }

  void designGeometry() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(727, 538));
    for (const ControlRow& row : kControls) {
      auto* control = form.findChild<QWidget*>(QString::fromLatin1(row.name));
      // QVERIFY2 rather than a plain comparison, so that a failure names the row and prints the
      // bounds actually found.
      QVERIFY2(control->geometry() == row.bounds, qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                                 .arg(QString::fromLatin1(row.name))
                                                                 .arg(control->x())
                                                                 .arg(control->y())
                                                                 .arg(control->width())
                                                                 .arg(control->height())));
    }
    QVERIFY(!form.PopupMenu1->isVisible());
  }

  void resizingGrowsTheViewsOnly() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(900, 700);
    // The window grows by 900 - 727 = 173 across and 700 - 538 = 162 down. The comparison is
    // retried until the new layout has arrived; the ones after it then need no waiting.
    QTRY_COMPARE(form.Panel5->width(), 400 + 173);
    QCOMPARE(form.Memo2->width(), 319);
    QCOMPARE(form.Memo2->height(), 376 + 162);
    QCOMPARE(form.Panel4->height(), 94);
    QCOMPARE(form.Image1->width(), 655 + 173);
    // Still at the bottom edge: 700 - 19 = 681.
    QCOMPARE(form.StatusBar1->geometry(), QRect(0, 681, 900, 19));
  }

  void splittersResizeTheirControls() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Moves the boundary 50 to the left: Memo2 starts at 408 - 50 = 358 and widens to 319 + 50 =
    // 369, so its right edge stays at 727.
    Drag(form.Splitter1, QPoint(4, 100), -50, 0);
    QCOMPARE(form.Memo2->geometry(), QRect(358, 25, 369, 376));
    QCOMPARE(form.Panel5->width(), 350);
    // Builds on the first drag. Panel4 rises from 408 to 368 and grows from 94 to 134, its bottom
    // staying at 502; Memo2 gives up the 40, 376 - 40 = 336.
    Drag(form.Splitter2, QPoint(100, 3), 0, -40);
    QCOMPARE(form.Panel4->geometry(), QRect(0, 368, 727, 134));
    QCOMPARE(form.Memo2->height(), 336);
    // Dragged far beyond the edge, the text view keeps the splitter's minimum.
    Drag(form.Splitter1, QPoint(4, 100), -1000, 0);
    QCOMPARE(form.Panel5->width(), taperix::ui::Splitter::kMinSize);
    QCOMPARE(form.Splitter1->cursor().shape(), Qt::SplitHCursor);
    QCOMPARE(form.Splitter2->cursor().shape(), Qt::SplitVCursor);
  }

  void textsHintsAndColours() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    QCOMPARE(form.SpeedButton2->toolTip(), QStringLiteral("Open Casio-Wave"));
    QCOMPARE(form.SpeedButton3->toolTip(), QStringLiteral("Analyse"));
    QCOMPARE(form.Trigger->toolTip(), QStringLiteral("Trigger"));
    // Controls that must show no hint.
    QWidget* const quiet_ones[] = {form.SpeedButton1, form.Zoom,       form.Memo2,
                                   form.RichEdit1,    form.ScrollBar1, form.MediaPlayer1,
                                   form.Image1,       form.StatusBar1};
    for (QWidget* quiet : quiet_ones) {
      QVERIFY2(quiet->toolTip().isEmpty(), qPrintable(quiet->objectName()));
    }
    QVERIFY(form.SpeedButton1->icon().isNull());
    QVERIFY(form.SpeedButton1->text().isEmpty());
    QCOMPARE(form.SpeedButton2->iconSize(), QSize(18, 18));
    QCOMPARE(form.SpeedButton3->iconSize(), QSize(24, 24));
    QVERIFY(!form.SpeedButton2->icon().isNull());
    QVERIFY(!form.SpeedButton3->icon().isNull());
    QCOMPARE(form.Label1->text(), QStringLiteral("Trigger"));
    QCOMPARE(form.Label3->text(), QStringLiteral("Zoom"));
    QVERIFY(form.Label3->alignment() & Qt::AlignHCenter);
    QCOMPARE(form.ToolBar1->caption(), QStringLiteral("ToolBar1"));
    QCOMPARE(form.Panel5->caption(), QStringLiteral("Panel5"));
    QCOMPARE(form.Panel3->caption(), QStringLiteral("Panel3"));
    QVERIFY(form.Panel4->caption().isEmpty());
    QVERIFY(form.Panel1->caption().isEmpty());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(form.Memo2->palette().color(QPalette::Base), QColor(192, 220, 192));
    QCOMPARE(form.RichEdit1->palette().color(QPalette::Base), QColor(192, 220, 192));
    // QFontInfo describes the font really in use after matching, so this fails if the system
    // substitutes a proportional one. The point sizes below are those requested.
    QVERIFY(QFontInfo(form.Memo2->font()).fixedPitch());
    QCOMPARE(form.Memo2->font().pointSize(), 8);
    QCOMPARE(form.font().pointSize(), 8);
    QCOMPARE(form.Memo2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.RichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!form.Memo2->isReadOnly());
    QVERIFY(!form.RichEdit1->isReadOnly());
  }

  void trackBars() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    QCOMPARE(form.Trigger->orientation(), Qt::Vertical);
    QCOMPARE(form.Trigger->minimum(), 1);
    QCOMPARE(form.Trigger->maximum(), 100);
    QCOMPARE(form.Trigger->pageStep(), 5);
    QCOMPARE(form.Trigger->tickInterval(), 5);
    QCOMPARE(form.Trigger->tickPosition(), QSlider::TicksLeft);
    QCOMPARE(form.Zoom->minimum(), 1);
    QCOMPARE(form.Zoom->maximum(), 10);
    QCOMPARE(form.Zoom->pageStep(), 1);
    QCOMPARE(form.Zoom->tickInterval(), 1);
    QCOMPARE(form.Zoom->tickPosition(), QSlider::TicksRight);
    // The minimum is at the top: Up moves towards it, Down away, each by 1.
    QVERIFY(form.Trigger->invertedAppearance());
    // From the start value 30: Up gives 29, two Downs 31, and Page Down adds the page step of 5
    // for 36. Zoom goes from 2 to its minimum, 1.
    QTest::keyClick(form.Trigger, Qt::Key_Up);
    QCOMPARE(form.Trigger->value(), 29);
    QTest::keyClick(form.Trigger, Qt::Key_Down);
    QTest::keyClick(form.Trigger, Qt::Key_Down);
    QCOMPARE(form.Trigger->value(), 31);
    QTest::keyClick(form.Trigger, Qt::Key_PageDown);
    QCOMPARE(form.Trigger->value(), 36);
    QTest::keyClick(form.Zoom, Qt::Key_Up);
    QCOMPARE(form.Zoom->value(), 1);
  }

  void tabOrder() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    form.show();
    // Without an active window focusWidget() is null, so the focus checks have to wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.ScrollBar1);
    // One full round that ends where it began. Tab has to leave Memo2 and RichEdit1 too, rather
    // than being typed into them.
    QWidget* const expected[] = {form.Trigger,      form.Zoom,      form.Memo2,
                                 form.MediaPlayer1, form.RichEdit1, form.ScrollBar1};
    for (QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void guardShowsTheErrorAndCarriesOn() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    bool after = false;
    // Guard catches the exception, shows its text in an error box with a full stop added, and
    // returns false. The next call runs normally and returns true.
    QVERIFY(!form.Guard([] { throw std::runtime_error("Gerät nicht bereit"); }));
    QVERIFY(form.Guard([&after] { after = true; }));
    QVERIFY(after);
    const auto& boxes = fixture.presenter().boxes;
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].kind, BoxKind::kError);
    QCOMPARE(boxes[0].text, QStringLiteral("Gerät nicht bereit."));
    QCOMPARE(boxes[0].title, QStringLiteral("window_test"));
    // A plain message goes through unaltered: its own exclamation mark stays and no full stop is
    // added.
    form.boxes().ShowMessage(QStringLiteral("Wave ist nicht in Mono!"));
    QCOMPARE(boxes.size(), std::size_t{2});
    QCOMPARE(boxes[1].kind, BoxKind::kMessage);
    QCOMPARE(boxes[1].text, QStringLiteral("Wave ist nicht in Mono!"));
  }

  // A click on SpeedButton1 must leave no trace: no box, no new caption, no menu.
  void inertButtonAndPanelFive() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    QVERIFY(fixture.presenter().boxes.empty());
    QCOMPARE(form.windowTitle(), kStartCaption);
    QVERIFY(!form.PopupMenu1->isVisible());
    QVERIFY(form.StatusBar1->PanelText(5).isEmpty());
  }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
