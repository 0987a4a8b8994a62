// The program's pictures: the application icon and the tool-button pictures.
#include "ui/pictures.h"

#include <QIcon>
#include <QImage>
#include <QTest>
#include <cstdlib>

namespace {

// How many pixels of the image are close to the colour (each channel within 40).
int CountNear(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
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

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void pictures() {
    const QIcon icon = taperix::ui::ApplicationIcon();
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage large = icon.pixmap(32, 32).toImage();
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
      QCOMPARE(analyse.pixelColor(x, 0).alpha(), 0);
      QCOMPARE(analyse.pixelColor(x, 23).alpha(), 0);
    }
    QVERIFY(taperix::ui::RenderPicture(QStringLiteral(":/icons/none.svg"), QSize(8, 8)).isNull());
  }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
