// Edge alignment: the window's own arrangement and what does not fit.
#include "ui/widgets/align_layout.h"

#include <QTest>
#include <vector>

using taperix::ui::Align;
using taperix::ui::AlignedExtent;

class AlignLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Each control takes its strip from what the ones before it left, so the order of the list
  // decides the result.
  void arrangeAlignedAsTheWindowDoes() {
    // The window's own arrangement at 727 x 538.
    const std::vector<AlignedExtent> controls{
        {Align::kTop, 25},   {Align::kBottom, 19}, {Align::kBottom, 17}, {Align::kBottom, 94},
        {Align::kBottom, 7}, {Align::kRight, 319}, {Align::kRight, 8},   {Align::kClient, 0}};
    // The bottom strips stack upwards from 538: 519, 502, 408, 401. With 25 taken at the top, 376
    // rows remain for the right-hand controls at 408 and 400, and the client gets the last 400
    // columns.
    const std::vector<QRect> expected{{0, 0, 727, 25},   {0, 519, 727, 19}, {0, 502, 727, 17},
                                      {0, 408, 727, 94}, {0, 401, 727, 7},  {408, 25, 319, 376},
                                      {400, 25, 8, 376}, {0, 25, 400, 376}};
    QCOMPARE(taperix::ui::ArrangeAligned(QRect(0, 0, 727, 538), controls), expected);
  }

  void arrangeAlignedCutsWhatDoesNotFit() {
    const std::vector<AlignedExtent> controls{
        {Align::kLeft, 40}, {Align::kRight, 30}, {Align::kTop, 50}, {Align::kClient, 0}};
    // Left takes 40 of 60 columns, so right gets 20 of its 30. Top then has no width and is cut
    // from 50 to 30 rows, which leaves the client empty at (41, 31).
    const std::vector<QRect> expected{
        {1, 1, 40, 30}, {41, 1, 20, 30}, {41, 1, 0, 30}, {41, 31, 0, 0}};
    QCOMPARE(taperix::ui::ArrangeAligned(QRect(1, 1, 60, 30), controls), expected);
  }
};

QTEST_MAIN(AlignLayoutTest)
#include "align_layout_test.moc"
