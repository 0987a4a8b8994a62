// The status bar: where its panels lie, their texts, and the font that fits a narrow panel.
#include "ui/widgets/status_bar.h"

#include <QFont>
#include <QFontMetrics>
#include <QTest>

class StatusBarTest : public QObject {
  Q_OBJECT

 private slots:
  void statusBarPanels() {
    taperix::ui::StatusBar bar;
    bar.resize(727, 19);
    QCOMPARE(bar.PanelRect(0).left(), 0);
    QCOMPARE(bar.PanelRect(3).left(), 300);
    QCOMPARE(bar.PanelRect(5).right() + 1 + 2, 600);  // 100 pixels, the last 2 the gap
    QCOMPARE(bar.PanelRect(6).left(), 600);
    QCOMPARE(bar.PanelRect(6).right() + 1 + 2, 727);  // the last one runs on to the edge
    bar.SetPanelText(6, QStringLiteral("TriggerStartPos : 1147"));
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
    QCOMPARE(taperix::ui::FittingFont(font, short_text, 95).pointSizeF(), 8.0);
    const QString long_text = QStringLiteral("TriggerStartPos : 2147483647");
    const int width = QFontMetrics(font).horizontalAdvance(long_text) * 3 / 4;
    const QFont fitted = taperix::ui::FittingFont(font, long_text, width);
    QVERIFY(fitted.pointSizeF() < 8.0);
    QVERIFY(fitted.pointSizeF() >= 6.0);
    QVERIFY(QFontMetrics(fitted).horizontalAdvance(long_text) <= width ||
            fitted.pointSizeF() == 6.0);
    // Never below 6 points, however narrow the panel.
    QCOMPARE(taperix::ui::FittingFont(font, long_text, 5).pointSizeF(), 6.0);
  }
};

QTEST_MAIN(StatusBarTest)
#include "status_bar_test.moc"
