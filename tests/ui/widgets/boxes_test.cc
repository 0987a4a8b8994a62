// The boxes: the error box text and the real message and error boxes.
#include "ui/widgets/boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

class BoxesTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows fit a rule by character code: a last character above '.' (0x2E) gets a full stop
  // added. So '/' (0x2F), digits and letters get one, while '-' (0x2D), ')' (0x29), '!' (0x21) and
  // '.' itself do not.
  void errorBoxText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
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
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("umlaut") << "Datei zu groß"
                            << "Datei zu groß.";
    // With no last character to look at, the text has to stay empty instead of becoming a lone
    // full stop.
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorBoxText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(taperix::ui::ErrorBoxText(text), shown);
  }

  // The enum values travel as int, so the columns need no meta type of their own; realBoxes casts
  // the kind back.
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
    owner.setGeometry(10, 10, 200, 100);
    // No icon has the value -1 (NoIcon is 0), so the icon check fails if the timer never found a
    // box.
    int seen_icon = -1;
    QString seen_title;
    QString seen_text;
    QList<QAbstractButton*> buttons;
    bool modal = false;
    QPoint centre;
    // Set up before Present, because the box can be looked at only while Present has it open and
    // is processing events. The locals captured by reference outlive the call.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen_icon = static_cast<int>(box->icon());
      seen_title = box->windowTitle();
      seen_text = box->text();
      buttons = box->buttons();
      modal = box->isModal();
      centre = box->frameGeometry().center();
      // The click comes last since it closes the box; everything checked below has been copied out
      // by then.
      box->button(QMessageBox::Ok)->click();
    });
    taperix::ui::QtBoxPresenter presenter;
    presenter.Present(static_cast<taperix::ui::BoxKind>(kind), QStringLiteral("taperix"),
                      QStringLiteral("Wave ist nicht in Mono!"), &owner);
    QCOMPARE(seen_icon, icon);
    QCOMPARE(seen_title, QStringLiteral("taperix"));
    QCOMPARE(seen_text, QStringLiteral("Wave ist nicht in Mono!"));
    // Only the number of pointers is used here. The buttons belonged to the box and must not be
    // touched once it is closed.
    QCOMPARE(buttons.size(), 1);
    QVERIFY(modal);
    // The owner sits near the top left corner at (10, 10), so a box centred on it would normally
    // land far from the middle of the screen.
    if (kind == static_cast<int>(taperix::ui::BoxKind::kMessage)) {
      // In the middle of the screen, not of the owner window.
      const QPoint screen_centre = owner.screen()->availableGeometry().center();
      // The horizontal and vertical offsets together may come to 4 pixels, and a failure prints
      // the centre that was found.
      QVERIFY2((centre - screen_centre).manhattanLength() <= 4,
               qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }
  }
};

QTEST_MAIN(BoxesTest)
#include "boxes_test.moc"
