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

#include "tests/ui/main_window_fixture.h"
#include "ui/status_panel.h"
#include "ui/widgets/media_player.h"
#include "ui/widgets/panels.h"
#include "ui/widgets/splitter.h"
#include "ui/widgets/status_bar.h"

using taperix::testing::ListingLines;
using taperix::testing::MainWindowFixture;
using taperix::testing::Tables;
using taperix::testing::WindowControls;
using taperix::ui::BoxKind;
using taperix::ui::MainWindow;

using taperix::ui::PanelIndex;
using taperix::ui::StatusPanel;

namespace {

// The expected title is the same whether the token tables load or not: the test without a code
// table compares against it too.
const QString kStartCaption = QStringLiteral("Taperix Version 13.04.2005");

// Every control: name, the class it must be, its parent's name, its bounds at the design size.
struct ControlRow {
  // Object name, passed to findChild. It must be unique within the window, because findChild
  // searches the whole tree and returns one match.
  const char* name;
  // Fully qualified class name as the meta-object reports it. The check uses inherits, so a
  // subclass of the named class passes as well.
  const char* kind;
  // Object name of the direct parent. findChild finds a control at any depth, so this column is
  // what pins the nesting.
  const char* parent;
  // Relative to the parent, as QWidget::geometry() is, not to the window: the waveform's x of 41
  // counts from the left edge of waveform_panel.
  QRect bounds;
};

// The bounds fit together and must be changed together. Down the window, 25 + 376 + 7 + 94 + 17 +
// 19 gives its height of 538; across the middle, 400 + 8 + 319 gives its width of 727. Inside
// waveform_panel a border of 1 on either side leaves 40 + 655 + 30 = 725 for the trigger panel,
// the waveform and the zoom panel.
const ControlRow kControls[] = {
    {"tool_bar", "taperix::ui::ToolBar", "main_window", {0, 0, 727, 25}},
    {"blank_button", "QToolButton", "tool_bar", {0, 2, 23, 22}},
    {"open_button", "QToolButton", "tool_bar", {23, 2, 23, 22}},
    {"analyse_button", "QToolButton", "tool_bar", {46, 2, 27, 22}},
    {"player", "taperix::ui::MediaPlayer", "tool_bar", {73, 2, 57, 22}},
    {"program_text_panel", "taperix::ui::Panel", "main_window", {0, 25, 400, 376}},
    {"program_text_view", "QTextEdit", "program_text_panel", {1, 1, 398, 374}},
    {"listing_splitter", "taperix::ui::Splitter", "main_window", {400, 25, 8, 376}},
    {"listing_view", "QPlainTextEdit", "main_window", {408, 25, 319, 376}},
    {"waveform_splitter", "taperix::ui::Splitter", "main_window", {0, 401, 727, 7}},
    {"waveform_panel", "taperix::ui::Panel", "main_window", {0, 408, 727, 94}},
    {"trigger_panel", "taperix::ui::Panel", "waveform_panel", {1, 1, 40, 92}},
    {"trigger_slider", "QSlider", "trigger_panel", {1, 1, 38, 77}},
    {"trigger_label", "QLabel", "trigger_panel", {1, 78, 38, 13}},
    {"waveform", "QWidget", "waveform_panel", {41, 1, 655, 92}},
    {"zoom_panel", "taperix::ui::Panel", "waveform_panel", {696, 1, 30, 92}},
    {"zoom_slider", "QSlider", "zoom_panel", {1, 1, 28, 77}},
    {"zoom_label", "QLabel", "zoom_panel", {1, 78, 28, 13}},
    {"waveform_scroll", "QScrollBar", "main_window", {0, 502, 727, 17}},
    {"status_bar", "taperix::ui::StatusBar", "main_window", {0, 519, 727, 19}},
};

// Delivers one left-button event straight to the widget, without moving the real pointer. The
// buttons argument is the state after the event, so a release has to pass Qt::NoButton while a
// press and a drag move pass Qt::LeftButton.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  const QPointF local(at);
  // The global position is worked out when the event is made. A widget that moved on the previous
  // event therefore gets a different global point for the same local one.
  QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons,
                    Qt::NoModifier);
  // sendEvent handles the event before it returns and does not take ownership, which is why the
  // event can live on the stack and callers can check the result at once.
  QApplication::sendEvent(widget, &event);
}

// Drags a widget with the left button from one of its points by (dx, dy).
void Drag(QWidget* widget, QPoint from, int dx, int dy) {
  // The press has to come first so that the widget can note where the drag began; the move carries
  // the whole distance in a single step.
  SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseMove, from + QPoint(dx, dy), Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, from + QPoint(dx, dy), Qt::NoButton);
}

// The table argument picks the column of every entry: 0 holds the texts of code.csv, 1 those of
// Alpha.csv. One non-empty text is enough for false.
bool AllTextsEmpty(const taperix::tokens::TokenTables& tokens, int table) {
  for (const auto& entry : tokens) {
    if (!entry[static_cast<std::size_t>(table)].text.empty()) return false;
  }
  return true;
}

}  // namespace

// Qt Test runs the private slots as separate tests. Each slot builds its own fixture and so its
// own window, which means no test depends on what another one changed. A failing QVERIFY or
// QCOMPARE returns from the slot, so the checks that follow can rely on those before them.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void normalStartUp() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    QCOMPARE(window.windowTitle(), kStartCaption);
    QVERIFY(fixture.presenter().boxes.empty());
    // With nothing opened there is nothing to analyse. The tests for failed table loads expect the
    // opposite state, so this check also tells a complete start-up from one that broke off.
    QVERIFY(!controls.analyse_button->isEnabled());
    QVERIFY(controls.open_button->isEnabled());
    QCOMPARE(window.document().analysis().table, 1);
    // The first index is the token code, the second the table. Code 65 is PRINT in table 0, while
    // code 66 is GOTO in table 0 and B in table 1, so mixing up the two tables would show here.
    QCOMPARE(window.document().token_tables()[65][0].text, std::string("PRINT"));
    QVERIFY(window.document().token_tables()[65][0].new_line);
    QCOMPARE(window.document().token_tables()[66][1].text, std::string("B"));
    // The listing is not blank after start-up: it already holds its heading as the single line.
    QCOMPARE(ListingLines(window), QStringList{QStringLiteral("Step: Bin      Hex Code")});
    QVERIFY(controls.program_text_view->toPlainText().isEmpty());
    QCOMPARE(controls.trigger_slider->value(), 30);
    QCOMPARE(controls.zoom_slider->value(), 2);
    QCOMPARE(controls.waveform_scroll->value(), 0);
    QCOMPARE(controls.waveform_scroll->minimum(), 0);
    QCOMPARE(controls.waveform_scroll->maximum(), 100);
    QVERIFY(window.document().recording_path().isEmpty());
    // Goes through all panels by kPanelCount, so a panel added later is covered without a change
    // here.
    for (int panel = 0; panel < taperix::ui::StatusBar::kPanelCount; ++panel) {
      QVERIFY(controls.status_bar->PanelText(panel).isEmpty());
    }
    // Read without showing the window, so position and size must already be set by its
    // construction.
    QCOMPARE(window.pos(), QPoint(154, 90));
    QCOMPARE(window.size(), QSize(727, 538));
    QVERIFY(!window.windowIcon().isNull());
  }

  void startWithoutCodeTable() {
    MainWindowFixture fixture(Tables::kNone);
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    const auto& boxes = fixture.presenter().boxes;
    // Checked before boxes[0] is read: if no box came up, the test ends here instead of indexing
    // an empty container. That it is exactly one box also matters, since both tables stay empty:
    // loading gives up at the first failure and does not report the second table too.
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].kind, BoxKind::kError);
    QCOMPARE(boxes[0].title, QStringLiteral("main_window_test"));
    // The message carries the absolute path, built here from the current directory, so that
    // directory must still be the one the window started in.
    QCOMPARE(boxes[0].text, QStringLiteral("Datei %1/Daten/code.csv kann nicht geöffnet werden.")
                                .arg(QDir::currentPath()));
    QCOMPARE(window.windowTitle(), kStartCaption);
    QVERIFY(AllTextsEmpty(window.document().token_tables(), 0));
    QVERIFY(AllTextsEmpty(window.document().token_tables(), 1));
    // Stays at 0, where a normal start-up ends with 1.
    QCOMPARE(window.document().analysis().table, 0);
    QVERIFY(controls.analyse_button->isEnabled());
  }

  void startWithoutAlphaTable() {
    MainWindowFixture fixture(Tables::kCodeOnly);
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    const auto& boxes = fixture.presenter().boxes;
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].kind, BoxKind::kError);
    QCOMPARE(boxes[0].text, QStringLiteral("Datei %1/Daten/Alpha.csv kann nicht geöffnet werden.")
                                .arg(QDir::currentPath()));
    // What was loaded before the failure is kept: table 0 is filled although table 1 could not be
    // read.
    QCOMPARE(window.document().token_tables()[66][0].text, std::string("GOTO"));
    QVERIFY(AllTextsEmpty(window.document().token_tables(), 1));
    QVERIFY(controls.analyse_button->isEnabled());
  }

  void failingTableLineStopsStartUp() {
    // A malformed line: the loader's own words reach the box, with the full stop rule applied.
    MainWindowFixture fixture(Tables::kNone);
    // The fixture's own window has already started without tables and reported the missing file.
    // Only a second window, made after this write, reads the new contents.
    fixture.folder().Write("Daten/code.csv", std::string_view("65,,PRINT\nzwei,,X\n"));
    // Shares the fixture's presenter, so its box is added behind the first one and is found at
    // index 1. Being declared after the fixture, this window is destroyed before the presenter it
    // points to.
    MainWindow again(&fixture.presenter());
    const auto& boxes = fixture.presenter().boxes;
    QCOMPARE(boxes.size(), std::size_t{2});
    QCOMPARE(boxes[1].text, QStringLiteral("'zwei' ist kein gültiger Integerwert."));
    // Lines are stored as they are read: the good first line took effect although the second one
    // ended the load.
    QCOMPARE(again.document().token_tables()[65][0].text, std::string("PRINT"));
    QVERIFY(WindowControls(again).analyse_button->isEnabled());
  }

  void controlTree() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    for (const ControlRow& row : kControls) {
      auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
      QVERIFY2(control != nullptr, row.name);
      // Runs only for a control that was found, since the check above leaves the test on null. The
      // row's name is the failure message, as the loop would otherwise not tell which control is
      // wrong.
      QVERIFY2(control->inherits(row.kind), row.name);
      QCOMPARE(control->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    }
    // No pop-up menu stands ready: the program text view makes its own when asked for one.
    QVERIFY(window.findChild<QMenu*>() == nullptr);
    QCOMPARE(window.objectName(), QStringLiteral("main_window"));
    // Compares pointers: the child found by name must be the very widget the player returns for
    // that button.
    QCOMPARE(controls.player->findChild<QToolButton*>(QStringLiteral("play_button")),
             controls.player->ButtonWidget(taperix::ui::MediaPlayer::Button::kPlay));
    QCOMPARE(controls.player->findChild<QToolButton*>(QStringLiteral("stop_button")),
             controls.player->ButtonWidget(taperix::ui::MediaPlayer::Button::kStop));
  }

  void designGeometry() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    // The geometry is read only after the window is exposed, because Qt may put off laying out
    // children until the window is shown.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(727, 538));
    for (const ControlRow& row : kControls) {
      auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
      // QVERIFY2 is used instead of QCOMPARE so that a failure names the control and prints its
      // actual bounds.
      QVERIFY2(control->geometry() == row.bounds, qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                                 .arg(QString::fromLatin1(row.name))
                                                                 .arg(control->x())
                                                                 .arg(control->y())
                                                                 .arg(control->width())
                                                                 .arg(control->height())));
    }
  }

  void resizingGrowsTheViewsOnly() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window grows by 900 - 727 = 173 in width and 700 - 538 = 162 in height; the sums below
    // add these to the design sizes.
    window.resize(900, 700);
    // Retries, since the resize may reach the layout only after some event processing. Once this
    // width is right the layout has run, and the remaining checks can compare directly.
    QTRY_COMPARE(controls.program_text_panel->width(), 400 + 173);
    QCOMPARE(controls.listing_view->width(), 319);
    QCOMPARE(controls.listing_view->height(), 376 + 162);
    QCOMPARE(controls.waveform_panel->height(), 94);
    QCOMPARE(controls.waveform->width(), 655 + 173);
    // Stays at the bottom edge with its height of 19: 700 - 19 = 681.
    QCOMPARE(controls.status_bar->geometry(), QRect(0, 681, 900, 19));
  }

  void splittersResizeTheirControls() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The point (4, 100) lies within the splitter's width of 8. Moving 50 to the left shifts the
    // listing's left edge from 408 to 358 and widens it from 319 to 369, while the text panel
    // shrinks from 400 to 350.
    Drag(controls.listing_splitter, QPoint(4, 100), -50, 0);
    QCOMPARE(controls.listing_view->geometry(), QRect(358, 25, 369, 376));
    QCOMPARE(controls.program_text_panel->width(), 350);
    // Here the point must lie within a height of 7. Moving up by 40 takes the waveform panel's top
    // from 408 to 368 and its height from 94 to 134, and the listing above it drops from 376 to
    // 336.
    Drag(controls.waveform_splitter, QPoint(100, 3), 0, -40);
    QCOMPARE(controls.waveform_panel->geometry(), QRect(0, 368, 727, 134));
    QCOMPARE(controls.listing_view->height(), 336);
    // Dragged far beyond the edge, the text view keeps the splitter's minimum.
    Drag(controls.listing_splitter, QPoint(4, 100), -1000, 0);
    QCOMPARE(controls.program_text_panel->width(), taperix::ui::Splitter::kMinSize);
    QCOMPARE(controls.listing_splitter->cursor().shape(), Qt::SplitHCursor);
    QCOMPARE(controls.waveform_splitter->cursor().shape(), Qt::SplitVCursor);
  }

  void textsHintsAndColours() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    // Every button's hint names its shortcut.
    QCOMPARE(controls.open_button->toolTip(), QStringLiteral("Open Casio-Wave (Ctrl+O)"));
    QCOMPARE(controls.analyse_button->toolTip(), QStringLiteral("Analyse (F5)"));
    QCOMPARE(controls.player->toolTip(), QStringLiteral("Abspielen / Stopp (Space)"));
    QCOMPARE(controls.trigger_slider->toolTip(), QStringLiteral("Trigger"));
    // Controls that must have no hint. The list holds QWidget pointers so that one loop can check
    // the different classes.
    QWidget* const quiet_ones[] = {controls.blank_button,    controls.zoom_slider,
                                   controls.listing_view,    controls.program_text_view,
                                   controls.waveform_scroll, controls.waveform,
                                   controls.status_bar};
    for (QWidget* quiet : quiet_ones) {
      QVERIFY2(quiet->toolTip().isEmpty(), qPrintable(quiet->objectName()));
    }
    QVERIFY(controls.blank_button->icon().isNull());
    QVERIFY(controls.blank_button->text().isEmpty());
    QCOMPARE(controls.open_button->iconSize(), QSize(18, 18));
    QCOMPARE(controls.analyse_button->iconSize(), QSize(24, 24));
    QVERIFY(!controls.open_button->icon().isNull());
    QVERIFY(!controls.analyse_button->icon().isNull());
    QCOMPARE(controls.trigger_label->text(), QStringLiteral("Trigger"));
    QCOMPARE(controls.zoom_label->text(), QStringLiteral("Zoom"));
    // Tests the horizontal flag alone; the label's vertical alignment is left open.
    QVERIFY(controls.zoom_label->alignment() & Qt::AlignHCenter);
    QCOMPARE(window.palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(controls.listing_view->palette().color(QPalette::Base), QColor(192, 220, 192));
    QCOMPARE(controls.program_text_view->palette().color(QPalette::Base), QColor(192, 220, 192));
    // QFontInfo describes the font that was really matched, whereas QFont would only repeat what
    // was asked for. The check therefore needs a fixed-pitch font on the machine.
    QVERIFY(QFontInfo(controls.listing_view->font()).fixedPitch());
    QCOMPARE(controls.listing_view->font().pointSize(), 8);
    QCOMPARE(window.font().pointSize(), 8);
    QCOMPARE(controls.listing_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(controls.program_text_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!controls.listing_view->isReadOnly());
    QVERIFY(!controls.program_text_view->isReadOnly());
  }

  void trackBars() {
    MainWindowFixture fixture;
    const WindowControls& controls = fixture.controls();
    QCOMPARE(controls.trigger_slider->orientation(), Qt::Vertical);
    QCOMPARE(controls.trigger_slider->minimum(), 1);
    QCOMPARE(controls.trigger_slider->maximum(), 100);
    QCOMPARE(controls.trigger_slider->pageStep(), 5);
    QCOMPARE(controls.trigger_slider->tickInterval(), 5);
    QCOMPARE(controls.trigger_slider->tickPosition(), QSlider::TicksLeft);
    QCOMPARE(controls.zoom_slider->minimum(), 1);
    QCOMPARE(controls.zoom_slider->maximum(), 10);
    QCOMPARE(controls.zoom_slider->pageStep(), 1);
    QCOMPARE(controls.zoom_slider->tickInterval(), 1);
    QCOMPARE(controls.zoom_slider->tickPosition(), QSlider::TicksRight);
    // The minimum is at the top: Up moves towards it, Down away, each by 1.
    QVERIFY(controls.trigger_slider->invertedAppearance());
    // Qt has one property for the drawing direction and another for the keys, so the inverted
    // appearance does not prove how the keys behave. Starting at 30, Up gives 29, two Downs give
    // 31, and Page Down adds the page step of 5 to reach 36.
    QTest::keyClick(controls.trigger_slider, Qt::Key_Up);
    QCOMPARE(controls.trigger_slider->value(), 29);
    QTest::keyClick(controls.trigger_slider, Qt::Key_Down);
    QTest::keyClick(controls.trigger_slider, Qt::Key_Down);
    QCOMPARE(controls.trigger_slider->value(), 31);
    QTest::keyClick(controls.trigger_slider, Qt::Key_PageDown);
    QCOMPARE(controls.trigger_slider->value(), 36);
    // The slider starts at 2, so one step up lands exactly on its minimum.
    QTest::keyClick(controls.zoom_slider, Qt::Key_Up);
    QCOMPARE(controls.zoom_slider->value(), 1);
  }

  void tabOrder() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    window.show();
    // Waits for the window to be active, not merely exposed: without an active window there is no
    // focus widget to ask for.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), controls.waveform_scroll);
    // Ends with the control that has the focus at the start, so the loop also proves that the
    // chain closes. The player counts as a single stop, and the tool bar's other buttons are not
    // in the chain.
    QWidget* const expected[] = {controls.trigger_slider,    controls.zoom_slider,
                                 controls.listing_view,      controls.player,
                                 controls.program_text_view, controls.waveform_scroll};
    for (QWidget* next : expected) {
      // Sent to whichever control has the focus now. Both text views are editable, and Qt's text
      // edits insert a tab character by default, so this also checks that Tab leaves them.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void guardShowsTheErrorAndCarriesOn() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    bool after = false;
    // Guard catches the exception, turns its text into an error box and returns false; a call that
    // does not throw gives true. The second call shows that the window still works after an error.
    QVERIFY(!window.Guard([] { throw std::runtime_error("Gerät nicht bereit"); }));
    QVERIFY(window.Guard([&after] { after = true; }));
    QVERIFY(after);
    // A reference, not a copy, so the box added by ShowMessage further down is seen through it.
    const auto& boxes = fixture.presenter().boxes;
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].kind, BoxKind::kError);
    // The thrown text has no full stop, the box adds one. The umlaut must also survive the
    // conversion from the exception's narrow string.
    QCOMPARE(boxes[0].text, QStringLiteral("Gerät nicht bereit."));
    QCOMPARE(boxes[0].title, QStringLiteral("main_window_test"));
    window.boxes().ShowMessage(QStringLiteral("Wave ist nicht in Mono!"));
    QCOMPARE(boxes.size(), std::size_t{2});
    QCOMPARE(boxes[1].kind, BoxKind::kMessage);
    QCOMPARE(boxes[1].text, QStringLiteral("Wave ist nicht in Mono!"));
  }

  void inertButtonAndUnusedPanel() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A click on this button must leave no trace: no box, no new title and no text in the status
    // bar's selection panel.
    QTest::mouseClick(controls.blank_button, Qt::LeftButton);
    QVERIFY(fixture.presenter().boxes.empty());
    QCOMPARE(window.windowTitle(), kStartCaption);
    QVERIFY(controls.status_bar->PanelText(PanelIndex(StatusPanel::kSelection)).isEmpty());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
