// Splitter drags: the new extent of the resized control.
#include "ui/widgets/splitter.h"

#include <QTest>

using taperix::ui::Align;

class SplitterTest : public QObject {
  Q_OBJECT

 private slots:
  void draggedExtent_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("extent");
    const int right = static_cast<int>(Align::kRight);
    const int bottom = static_cast<int>(Align::kBottom);
    const int left = static_cast<int>(Align::kLeft);
    // A right or bottom control has its splitter on the inner edge, so the movement is subtracted:
    // 319 - (-50) = 369. A left control adds it: 40 + 10 = 50.
    QTest::newRow("right bar dragged left grows") << right << 319 << 400 << -50 << 369;
    QTest::newRow("right bar dragged right shrinks") << right << 319 << 400 << 100 << 219;
    // Both sides share 319 + 400 = 719 pixels; keeping 30 for the other side leaves at most 689.
    QTest::newRow("other side keeps its minimum") << right << 319 << 400 << -1000 << 689;
    QTest::newRow("control keeps its minimum") << right << 319 << 400 << 1000 << 30;
    QTest::newRow("bottom bar dragged up grows") << bottom << 94 << 376 << -40 << 134;
    QTest::newRow("left bar dragged right grows") << left << 40 << 100 << 10 << 50;
    // 20 + 10 = 30 pixels cannot give both sides their minimum of 30, so the extent stays at 20
    // despite the movement.
    QTest::newRow("already below the minimum") << right << 20 << 10 << 5 << 20;
  }
  void draggedExtent() {
    QFETCH(int, align);
    QFETCH(int, start);
    QFETCH(int, other);
    QFETCH(int, moved);
    QFETCH(int, extent);
    QCOMPARE(taperix::ui::DraggedExtent(static_cast<Align>(align), start, other, moved), extent);
  }
};

QTEST_MAIN(SplitterTest)
#include "splitter_test.moc"
