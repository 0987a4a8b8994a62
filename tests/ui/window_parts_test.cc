// The window's pure parts: the application title, the error box text, edge alignment, splitter
// drags, the status bar's panels and the pictures.
#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <vector>

#include "ui/app_title.h"
#include "ui/pictures.h"
#include "ui/widgets/align_layout.h"
#include "ui/widgets/boxes.h"
#include "ui/widgets/splitter.h"
#include "ui/widgets/status_bar.h"

using taperix::ui::Align;
using taperix::ui::AlignedExtent;

namespace {

// How many pixels of the image are close to the colour (each channel within 40).
int CountNear(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // The alpha limit leaves out the background and faint edge pixels, whose colour says little
      // about the drawing. The colour test is strict: for a red of 55, values from 16 to 94 count.
      if (pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) < 40 &&
          std::abs(pixel.green() - colour.green()) < 40 &&
          std::abs(pixel.blue() - colour.blue()) < 40) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace

// Qt Test runs a slot that has a _data partner once per row of its table, and a failure names the
// row. Enum values travel through the tables as int and are cast back in the test.
class WindowPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/taperix"
                           << "taperix";
    // The name is cut at its dot, and everything after the first letter becomes lower case.
    QTest::newRow("upper case") << "/opt/TAPERIX.EXE"
                                << "Taperix";
    QTest::newRow("mixed") << "/home/a/TaPeRiX"
                           << "Taperix";
    // Only the letters after the first are changed, so a small first letter is not raised.
    QTest::newRow("first letter kept lower") << "/x/tAPE"
                                             << "tape";
    QTest::newRow("first dot ends the name") << "/x/Tape.Tool.bin"
                                             << "Tape";
    // The folder has to be removed before the search for the dot; otherwise the dot in x.y would
    // end the name.
    QTest::newRow("dot in a folder only") << "/x.y/Prog"
                                          << "Prog";
    QTest::newRow("umlaut") << "/x/ÄNDERN"
                            << "Ändern";
    QTest::newRow("no folder") << "Prog"
                               << "Prog";
    // The first dot is the first character, so nothing is left in front of it and the title is
    // empty.
    QTest::newRow("hidden file") << "/x/.taperix"
                                 << "";
  }
  void applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(taperix::ui::ApplicationTitleFor(path), title);
  }

  void errorBoxText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The rows fit one rule: a full stop is added when the last character sorts after '.' in the
    // character set. Letters and digits do; '!', ')' and '-' sort before it and are left alone, as
    // is '.' itself.
    QTest::newRow("letter") << "kann nicht geöffnet werden"
                            << "kann nicht geöffnet werden.";
    QTest::newRow("digit") << "Maximum 2"
                           << "Maximum 2.";
    QTest::newRow("closing parenthesis") << "Maximum (2)"
                                         << "Maximum (2)";
    QTest::newRow("closing parenthesis sorts before") << "Fehler (x)"
                                                      << "Fehler (x)";
    QTest::newRow("full stop") << "Ende."
                               << "Ende.";
    QTest::newRow("exclamation") << "Fehler!"
                                 << "Fehler!";
    QTest::newRow("hyphen") << "Fehler -"
                            << "Fehler -";
    // The nearest case on the other side of the limit: '/' is 0x2F, directly after '.' at 0x2E, so
    // it gets a full stop although it is punctuation.
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("umlaut") << "Datei zu groß"
                            << "Datei zu groß.";
    // Without a last character there is nothing to compare, and the text stays empty instead of
    // becoming a lone full stop.
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorBoxText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(taperix::ui::ErrorBoxText(text), shown);
  }

  void realBoxes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::newRow("message box") << static_cast<int>(taperix::ui::BoxKind::kMessage)
                                 << static_cast<int>(QMessageBox::NoIcon);
    QTest::newRow("error box") << static_cast<int>(taperix::ui::BoxKind::kError)
                               << static_cast<int>(QMessageBox::Critical);
  }
  void realBoxes() {
    // The boxes the program really shows: looked at while open, then closed with OK.
    QFETCH(int, kind);
    QFETCH(int, icon);
    QWidget owner;
    // The owner's centre is near (110, 60), close to the top left corner, so a box centred on it
    // can be told from one centred on the screen.
    owner.setGeometry(10, 10, 200, 100);
    // No icon has the value -1, so the comparison below fails if the timer found no box to look
    // at.
    int seen_icon = -1;
    QString seen_title;
    QString seen_text;
    QList<QAbstractButton*> buttons;
    bool modal = false;
    QPoint centre;
    // Queued before Present, which does not return until the box is closed; the timer fires in the
    // box's own event loop. The captured locals outlive that loop.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen_icon = static_cast<int>(box->icon());
      seen_title = box->windowTitle();
      seen_text = box->text();
      buttons = box->buttons();
      modal = box->isModal();
      centre = box->frameGeometry().center();
      // Has to come last: the click closes the box and lets Present return, so everything is read
      // before it.
      box->button(QMessageBox::Ok)->click();
    });
    taperix::ui::QtBoxPresenter presenter;
    presenter.Present(static_cast<taperix::ui::BoxKind>(kind), QStringLiteral("taperix"),
                      QStringLiteral("Wave ist nicht in Mono!"), &owner);
    QCOMPARE(seen_icon, icon);
    QCOMPARE(seen_title, QStringLiteral("taperix"));
    QCOMPARE(seen_text, QStringLiteral("Wave ist nicht in Mono!"));
    // Only the number of buttons is used here, as the pointers may be dangling once the box is
    // gone.
    QCOMPARE(buttons.size(), 1);
    QVERIFY(modal);
    if (kind == static_cast<int>(taperix::ui::BoxKind::kMessage)) {
      // In the middle of the screen, not of the owner window.
      const QPoint screen_centre = owner.screen()->availableGeometry().center();
      // The distance is the sum of both axes; 4 pixels leave room for rounding when sizes are odd.
      QVERIFY2((centre - screen_centre).manhattanLength() <= 4,
               qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }
  }

  void arrangeAlignedAsTheWindowDoes() {
    // The window's own arrangement at 727 x 538.
    const std::vector<AlignedExtent> controls{
        {Align::kTop, 25},   {Align::kBottom, 19}, {Align::kBottom, 17}, {Align::kBottom, 94},
        {Align::kBottom, 7}, {Align::kRight, 319}, {Align::kRight, 8},   {Align::kClient, 0}};
    // Each control cuts its strip from what the earlier ones left, so the order matters. The top
    // takes 25 rows; the bottom strips start at 538 - 19 = 519, then 502, 408 and 401, leaving 401
    // - 25 = 376 rows. The right strips start at 727 - 319 = 408 and 408 - 8 = 400, and the client
    // gets the remaining 400 x 376.
    const std::vector<QRect> expected{{0, 0, 727, 25},   {0, 519, 727, 19}, {0, 502, 727, 17},
                                      {0, 408, 727, 94}, {0, 401, 727, 7},  {408, 25, 319, 376},
                                      {400, 25, 8, 376}, {0, 25, 400, 376}};
    QCOMPARE(taperix::ui::ArrangeAligned(QRect(0, 0, 727, 538), controls), expected);
  }

  void arrangeAlignedCutsWhatDoesNotFit() {
    const std::vector<AlignedExtent> controls{
        {Align::kLeft, 40}, {Align::kRight, 30}, {Align::kTop, 50}, {Align::kClient, 0}};
    // Of 60 columns the left control takes 40, so the right one gets 20 of its 30. The top control
    // then has no width left and its 50 rows are cut to 30, which leaves the client an empty
    // rectangle at (41, 31). Sizes stop at 0 and do not turn negative.
    const std::vector<QRect> expected{
        {1, 1, 40, 30}, {41, 1, 20, 30}, {41, 1, 0, 30}, {41, 31, 0, 0}};
    QCOMPARE(taperix::ui::ArrangeAligned(QRect(1, 1, 60, 30), controls), expected);
  }

  void draggedExtent_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("extent");
    const int right = static_cast<int>(Align::kRight);
    const int bottom = static_cast<int>(Align::kBottom);
    const int left = static_cast<int>(Align::kLeft);
    // other is the extent of the neighbour that gives or takes the pixels: growing from 319 to 369
    // would leave it 350 of its 400.
    QTest::newRow("right bar dragged left grows") << right << 319 << 400 << -50 << 369;
    QTest::newRow("right bar dragged right shrinks") << right << 319 << 400 << 100 << 219;
    QTest::newRow("other side keeps its minimum") << right << 319 << 400 << -1000 << 689;
    // 319 - 1000 = -681 is raised to the minimum of 30.
    QTest::newRow("control keeps its minimum") << right << 319 << 400 << 1000 << 30;
    // Upward movement is negative, so the bottom control grows: 94 - (-40) = 134.
    QTest::newRow("bottom bar dragged up grows") << bottom << 94 << 376 << -40 << 134;
    QTest::newRow("left bar dragged right grows") << left << 40 << 100 << 10 << 50;
    // The start is already under 30; the result is neither raised to the minimum nor reduced to 20
    // - 5 = 15.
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

  void statusBarPanels() {
    taperix::ui::StatusBar bar;
    bar.resize(727, 19);
    QCOMPARE(bar.PanelRect(0).left(), 0);
    QCOMPARE(bar.PanelRect(3).left(), 300);
    // QRect::right() is the last column inside the rectangle, so + 1 gives the edge behind it and
    // + 2 adds the gap: 597 + 1 + 2 = 600.
    QCOMPARE(bar.PanelRect(5).right() + 1 + 2, 600);  // 100 pixels, the last 2 the gap
    QCOMPARE(bar.PanelRect(6).left(), 600);
    QCOMPARE(bar.PanelRect(6).right() + 1 + 2, 727);  // the last one runs on to the edge
    bar.SetPanelText(6, QStringLiteral("TriggerStartPos : 1147"));
    // The panels run from 0 to 6. Writing to 7 or -1 must change nothing, and reading 7 gives an
    // empty text.
    bar.SetPanelText(7, QStringLiteral("no such panel"));
    bar.SetPanelText(-1, QStringLiteral("no such panel"));
    QCOMPARE(bar.PanelText(6), QStringLiteral("TriggerStartPos : 1147"));
    QVERIFY(bar.PanelText(5).isEmpty());
    QVERIFY(bar.PanelText(7).isEmpty());
  }

  void statusTextShrinksToFitItsPanel() {
    QFont font;
    font.setPointSize(8);
    const QString short_text = QStringLiteral("Kanäle: 1");
    // A text that already fits keeps its size.
    QCOMPARE(taperix::ui::FittingFont(font, short_text, 95).pointSizeF(), 8.0);
    const QString long_text = QStringLiteral("TriggerStartPos : 2147483647");
    // Measured with the font at hand, so the text is too wide at 8 points whatever font the
    // machine has. Three quarters of the width corresponds to 6 of 8 points, right at the lower
    // limit.
    const int width = QFontMetrics(font).horizontalAdvance(long_text) * 3 / 4;
    const QFont fitted = taperix::ui::FittingFont(font, long_text, width);
    QVERIFY(fitted.pointSizeF() < 8.0);
    QVERIFY(fitted.pointSizeF() >= 6.0);
    // Text width does not shrink exactly in step with the point size, so at the limit of 6 points
    // the text may still be a little too wide.
    QVERIFY(QFontMetrics(fitted).horizontalAdvance(long_text) <= width ||
            fitted.pointSizeF() == 6.0);
    // Never below 6 points, however narrow the panel.
    QCOMPARE(taperix::ui::FittingFont(font, long_text, 5).pointSizeF(), 6.0);
  }

  void pictures() {
    const QIcon icon = taperix::ui::ApplicationIcon();
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage large = icon.pixmap(32, 32).toImage();
    // Counts with a wide margin stand in for an exact image, since edge smoothing can vary: 150 is
    // about a seventh of the 32 x 32 = 1024 pixels.
    QVERIFY(CountNear(large, QColor(0x37, 0x47, 0x4f)) > 150);  // the cassette's body
    QVERIFY(CountNear(large, QColor(0xc6, 0x28, 0x28)) > 10);   // the wave on its label
    const QImage folder =
        taperix::ui::RenderPicture(QStringLiteral(":/icons/open.svg"), QSize(18, 18)).toImage();
    QCOMPARE(folder.size(), QSize(18, 18));
    QVERIFY(CountNear(folder, QColor(0xff, 0xd7, 0x5e)) > 40);  // the yellow front flap
    const QImage analyse =
        taperix::ui::RenderPicture(QStringLiteral(":/icons/analyse.svg"), QSize(24, 24)).toImage();
    QVERIFY(CountNear(analyse, QColor(0x15, 0x65, 0xc0)) > 20);  // the arrow
    QVERIFY(CountNear(analyse, Qt::white) > 40);                 // the paper
    // Within the 22 rows of its button.
    for (int x = 0; x < 24; ++x) {
      // Fully transparent rows 0 and 23 leave rows 1 to 22 for the drawing.
      QCOMPARE(analyse.pixelColor(x, 0).alpha(), 0);
      QCOMPARE(analyse.pixelColor(x, 23).alpha(), 0);
    }
    // An unknown resource gives a null pixmap, not a blank one of 8 x 8 pixels, so callers can
    // detect it.
    QVERIFY(taperix::ui::RenderPicture(QStringLiteral(":/icons/none.svg"), QSize(8, 8)).isNull());
  }
};

QTEST_MAIN(WindowPartsTest)
#include "window_parts_test.moc"
