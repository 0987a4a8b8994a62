/*
 * Drives the scroll bar through its setters, slider actions, mouse events and keys, and compares
 * the calls that reach its scroll handler. Tests that check calls build a Fixture, whose handler
 * appends code and position in order, so a surplus or missing call fails the comparison as a wrong
 * one does. Mouse tests show the bar, set its range and only then ask the style where an arrow,
 * the track or the thumb lies, which keeps them free of fixed pixel positions.
 */
#include "ui/widgets/scroll_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <utility>
#include <vector>

namespace taperix::ui {
namespace {

using Call = std::pair<ScrollCode, int>;

// A scroll bar at the window's settings whose handler records every call.
struct Fixture {
  Fixture() {
    bar.resize(727, 17);
    bar.SetSmallChange(8);
    // Records the position the scroll is about to take, not the old one, and leaves pos as it is.
    // The lambda holds this, so it is valid only while the Fixture lives.
    bar.SetOnScroll([this](ScrollCode code, int& pos) { calls.emplace_back(code, pos); });
  }

  // The style works out the thumb's size and place from the range, position and steps in the
  // option, so a rectangle fetched before a setter call may be out of date after it.
  QRect Control(QStyle::SubControl control) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar);
  }

  // buttons are those held once the event has happened: the left one for a press or a drag, none
  // for a release. sendEvent delivers at once, so the calls are recorded when Send returns.
  void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, bar.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
  }

  // No event loop runs between press and release, so the auto-repeat timer cannot add a second
  // step.
  void Click(QPoint at) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
  }

  ScrollBar bar;
  std::vector<Call> calls;
};

class ScrollBarTest : public QObject {
  Q_OBJECT

 private slots:
  void StartsAtTheLayoutDefaults() {
    ScrollBar bar;
    QCOMPARE(bar.Min(), 0);
    QCOMPARE(bar.Max(), 100);
    QCOMPARE(bar.Position(), 0);
    QCOMPARE(bar.PageSize(), 0);
    QCOMPARE(bar.LargeChange(), 1);
  }

  void RefusesAMaximumBelowTheMinimumOrThePageSize() {
    Fixture f;
    f.bar.SetMax(54470);
    f.bar.SetPageSize(8);
    // 5 lies above the minimum of 0 but below the page size of 8, so it is the page size that
    // refuses it. The old maximum stays in force after the error.
    QVERIFY_THROWS_EXCEPTION(ScrollRangeError, f.bar.SetMax(5));
    QCOMPARE(f.bar.Max(), 54470);
    QVERIFY_THROWS_EXCEPTION(ScrollRangeError, f.bar.SetMin(60000));
    QCOMPARE(f.bar.Min(), 0);
    try {
      f.bar.SetMax(-1);
      QFAIL("no error");
    } catch (const ScrollRangeError& error) {
      QCOMPARE(QString::fromUtf8(error.what()),
               QStringLiteral("Eigenschaft Scrollbar außerhalb des zulässigen Bereichs"));
    }
    f.bar.SetMax(8);  // equal to the page size is fine
    QCOMPARE(f.bar.Max(), 8);
  }

  void IgnoresAnEqualNegativeOrTooLargePageSize() {
    ScrollBar bar;
    bar.SetMax(345);
    // 727 is more than the maximum of 345. Unlike a bad maximum, a bad page size is dropped
    // without an exception and the old value stays.
    bar.SetPageSize(727);
    QCOMPARE(bar.PageSize(), 0);
    bar.SetPageSize(-3);
    QCOMPARE(bar.PageSize(), 0);
    bar.SetPageSize(345);
    QCOMPARE(bar.PageSize(), 345);
    QCOMPARE(bar.pageStep(), 345);  // the thumb follows it
  }

  void MovesThePositionIntoANewRangeWithoutScrolling() {
    Fixture f;
    f.bar.SetMax(54470);
    f.bar.SetPosition(20000);
    f.bar.SetMax(60000);
    QCOMPARE(f.bar.Position(), 20000);
    // The position 20000 no longer fits and is pulled down to the new maximum, while raising the
    // maximum to 60000 left it alone.
    f.bar.SetMax(345);
    QCOMPARE(f.bar.Position(), 345);
    f.bar.SetPosition(-5);
    QCOMPARE(f.bar.Position(), 0);
    // Changes made by the program never reach the handler here; it hears only of scrolling.
    QVERIFY(f.calls.empty());
  }

  void ActionsScrollByOurOwnSteps_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");
    using A = QAbstractSlider::SliderAction;
    // The expected values start from 1000: a line is the Fixture's small change of 8, giving 1008
    // or 992, and a page is the large change of 655, giving 1655 or 345. The page size, also 8,
    // plays no part in the page steps.
    QTest::newRow("line down") << int{A::SliderSingleStepAdd} << int(ScrollCode::kLineDown) << 1008;
    QTest::newRow("line up") << int{A::SliderSingleStepSub} << int(ScrollCode::kLineUp) << 992;
    QTest::newRow("page down") << int{A::SliderPageStepAdd} << int(ScrollCode::kPageDown) << 1655;
    QTest::newRow("page up") << int{A::SliderPageStepSub} << int(ScrollCode::kPageUp) << 345;
    QTest::newRow("home") << int{A::SliderToMinimum} << int(ScrollCode::kTop) << 0;
    QTest::newRow("end") << int{A::SliderToMaximum} << int(ScrollCode::kBottom) << 54470;
  }
  void ActionsScrollByOurOwnSteps() {
    QFETCH(int, action);
    QFETCH(int, code);
    QFETCH(int, expected);
    Fixture f;
    f.bar.SetMax(54470);
    f.bar.SetPageSize(8);
    f.bar.SetLargeChange(655);
    f.bar.SetPosition(1000);
    f.bar.triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
    // An action alone gives a single call; kEndScroll appears in the tests below, where a button
    // or key is released.
    QCOMPARE(f.calls.size(), std::size_t{1});
    QCOMPARE(int(f.calls[0].first), code);
    QCOMPARE(f.calls[0].second, expected);
    QCOMPARE(f.bar.Position(), expected);
  }

  void StepsStayWithinTheRange() {
    Fixture f;
    f.bar.SetPosition(3);
    // 3 - 8 would be -5 and stops at 0; 97 + 8 would be 105 and stops at the default maximum of
    // 100. The handler already gets the limited value.
    f.bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    f.bar.SetPosition(97);
    f.bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(f.calls, (std::vector<Call>{{ScrollCode::kLineUp, 0}, {ScrollCode::kLineDown, 100}}));
  }

  void TheHandlerCanChangeThePosition() {
    ScrollBar bar;
    // pos is a reference, and the bar takes what the handler leaves in it instead of the step it
    // had worked out.
    bar.SetOnScroll([](ScrollCode, int& pos) { pos = 42; });
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(bar.Position(), 42);
  }

  void AnArrowClickScrollsAndThenClosesAtTheNewPosition() {
    Fixture f;
    f.bar.show();
    f.bar.SetPosition(40);
    const QPoint right_arrow = f.Control(QStyle::SC_ScrollBarAddLine).center();
    f.Click(right_arrow);
    // The press moves 40 + 8 = 48, and the release closes the scroll with the position reached.
    QCOMPARE(f.calls,
             (std::vector<Call>{{ScrollCode::kLineDown, 48}, {ScrollCode::kEndScroll, 48}}));
    QCOMPARE(f.bar.Position(), 48);
  }

  void AClickInTheTrackTakesALargeChange() {
    Fixture f;
    f.bar.show();
    f.bar.SetMax(54470);
    f.bar.SetLargeChange(655);
    // With the position at 0 the thumb sits at the start of the track, so the middle of the part
    // behind it is a click for one page down.
    const QPoint track = f.Control(QStyle::SC_ScrollBarAddPage).center();
    f.Click(track);
    QCOMPARE(f.calls,
             (std::vector<Call>{{ScrollCode::kPageDown, 655}, {ScrollCode::kEndScroll, 655}}));
  }

  void KeysScrollAndCloseOnRelease() {
    Fixture f;
    f.bar.show();
    f.bar.SetMax(54470);
    f.bar.SetLargeChange(655);
    f.bar.SetPosition(100);
    // Each keyClick is a press and a release, hence a pair of calls per key. The positions build
    // on each other: 100 + 8 = 108, then the end, the start, 0 + 655 and 655 - 8 = 647.
    QTest::keyClick(&f.bar, Qt::Key_Right);
    QTest::keyClick(&f.bar, Qt::Key_End);
    QTest::keyClick(&f.bar, Qt::Key_Home);
    QTest::keyClick(&f.bar, Qt::Key_PageDown);
    QTest::keyClick(&f.bar, Qt::Key_Left);
    QCOMPARE(f.calls, (std::vector<Call>{{ScrollCode::kLineDown, 108},
                                         {ScrollCode::kEndScroll, 108},
                                         {ScrollCode::kBottom, 54470},
                                         {ScrollCode::kEndScroll, 54470},
                                         {ScrollCode::kTop, 0},
                                         {ScrollCode::kEndScroll, 0},
                                         {ScrollCode::kPageDown, 655},
                                         {ScrollCode::kEndScroll, 655},
                                         {ScrollCode::kLineUp, 647},
                                         {ScrollCode::kEndScroll, 647}}));
  }

  void DraggingTheThumbFollowsItDropsAndCloses() {
    Fixture f;
    f.bar.show();
    f.bar.SetMax(54470);
    const QPoint thumb = f.Control(QStyle::SC_ScrollBarSlider).center();
    f.Send(QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    f.Send(QEvent::MouseMove, thumb + QPoint(100, 0), Qt::LeftButton);
    // How far 100 pixels scroll depends on the style, so the value is read from the bar during the
    // drag. The release must then report this same position twice, first as the drop and then as
    // the close.
    const int dragged_to = f.bar.sliderPosition();
    QVERIFY(dragged_to > 0);
    f.Send(QEvent::MouseButtonRelease, thumb + QPoint(100, 0), Qt::NoButton);
    QCOMPARE(f.calls, (std::vector<Call>{{ScrollCode::kTrack, dragged_to},
                                         {ScrollCode::kPosition, dragged_to},
                                         {ScrollCode::kEndScroll, dragged_to}}));
    QCOMPARE(f.bar.Position(), dragged_to);
  }
};

}  // namespace
}  // namespace taperix::ui

QTEST_MAIN(taperix::ui::ScrollBarTest)
#include "scroll_bar_test.moc"
