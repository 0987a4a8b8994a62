// The canvas's own pixel rules.
#include "ui/widgets/canvas.h"

#include <QImage>
#include <QTest>

namespace {

// The alpha byte has to be 0xFF, because pixel() on a Format_RGB32 image gives opaque colours.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

}  // namespace

class CanvasTest : public QObject {
  Q_OBJECT

 private slots:
  void linesIncludeBothEndsAndAreCutOffAtTheEdges() {
    QImage image(10, 6, QImage::Format_RGB32);
    image.fill(kWhite);
    taperix::ui::Canvas canvas(&image);
    canvas.MoveTo(-5, 2);
    canvas.LineTo(20, 2);
    // The pen rests at the end that was asked for, not at the last column drawn, which is 9.
    QCOMPARE(canvas.PenPos(), QPoint(20, 2));
    for (int x = 0; x < 10; ++x) QCOMPARE(image.pixel(x, 2), kBlack);
    canvas.SetPenColor(kRed);
    canvas.MoveTo(3, 0);
    // Two rows down for each column across, so the line passes through (4, 2), while (4, 4) lies
    // beside it.
    canvas.LineTo(5, 4);
    QCOMPARE(image.pixel(3, 0), kRed);
    QCOMPARE(image.pixel(4, 2), kRed);
    QCOMPARE(image.pixel(5, 4), kRed);
    QCOMPARE(image.pixel(4, 4), kWhite);
  }

  void rectangleFramesWithThePenAndFillsWithTheBrush() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(kRed);
    taperix::ui::Canvas canvas(&image);
    canvas.MoveTo(3, 3);
    // Covers columns 1 to 5 and rows 1 to 4. No colours have been set, so this also checks the
    // black pen and white brush a canvas starts with.
    canvas.Rectangle(1, 1, 6, 5);
    QCOMPARE(image.pixel(1, 1), kBlack);
    QCOMPARE(image.pixel(5, 4), kBlack);
    QCOMPARE(image.pixel(3, 2), kWhite);
    QCOMPARE(image.pixel(6, 5), kRed);  // the right and bottom ends are not part of it
    QCOMPARE(canvas.PenPos(), QPoint(3, 3));
  }
};

QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
