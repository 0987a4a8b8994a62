// The open dialog over Qt's file dialog: what it lists, what it returns, and cancelling.
#include "ui/widgets/open_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "tests/support/temp_dir.h"

using taperix::testing::TempDir;
using taperix::ui::OpenDialog;

namespace {

// Fields alternate between a description and its pattern, separated by '|', so this string holds
// two pairs. The pattern *.WAV is in upper case on purpose of the listing test, which expects
// a.wav and c.Wav to match it as well.
constexpr const char* kFilter = "Wavedateien (*.wav)|*.WAV|alle Dateien (*.*)|*.*";

// Runs act on the file dialog once it is shown and its folder is listed.
void WhenShown(std::function<void(QFileDialog&)> act) {
  // Must be queued before Execute, which blocks while the dialog is open: the timer fires inside
  // the dialog's own event loop. act is moved into the lambda because WhenShown has returned by
  // then.
  QTimer::singleShot(0, [act = std::move(act)] {
    QElapsedTimer timer;
    timer.start();
    QFileDialog* dialog = nullptr;
    QAbstractItemView* list = nullptr;
    // The file dialog fills its list in the background, so no rows may just mean not loaded yet.
    // qWait keeps events running between looks, without which the list would never fill.
    while (timer.elapsed() < 10000) {
      dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog) list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
      if (list && list->model()->rowCount(list->rootIndex()) > 0) break;
      QTest::qWait(20);
    }
    // After 10 seconds act runs even on an empty list, so that it can still close the dialog and
    // let Execute return.
    if (dialog) act(*dialog);
  });
}

QStringList Listed(QFileDialog& dialog) {
  auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  QStringList names;
  // The model is a tree of folders, so rows are counted below the root index, the folder being
  // shown.
  for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
    names << list->model()->index(row, 0, list->rootIndex()).data().toString();
  }
  // Makes the result independent of the view's order; a case-sensitive sort would put B.WAV before
  // a.wav.
  names.sort(Qt::CaseInsensitive);
  return names;
}

}  // namespace

class OpenDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void readsTheFilterAsDescriptionsAndPatterns() {
    OpenDialog dialog;
    dialog.SetFilter(QString::fromLatin1(kFilter));
    QCOMPARE(dialog.FilterDescriptions(),
             (QStringList{"Wavedateien (*.wav)", "alle Dateien (*.*)"}));
    QCOMPARE(dialog.FilterPatterns(), (QList<QStringList>{{"*.WAV"}, {"*.*"}}));
  }

  void listsWaveFilesInAnyCaseAndTakesATypedName() {
    TempDir folder;
    for (const char* name : {"a.wav", "B.WAV", "c.Wav", "notes.txt"}) folder.Write(name, "x");
    OpenDialog dialog;
    dialog.SetInitialDir(QString::fromStdString(folder.path().string()));
    dialog.SetFilter(QString::fromLatin1(kFilter));
    QStringList listed;
    QStringList shown_filters;
    WhenShown([&](QFileDialog& shown) {
      listed = Listed(shown);
      auto* types = shown.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; types && i < types->count(); ++i) shown_filters << types->itemText(i);
      // No file of this name exists in the folder: a typed name is returned all the same.
      shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("typed.wav");
      // accept is protected in QFileDialog, so it is called by name through the meta object.
      QMetaObject::invokeMethod(&shown, "accept");
    });
    const std::optional<QString> chosen = dialog.Execute();
    QVERIFY(chosen.has_value());
    QCOMPARE(listed, (QStringList{"a.wav", "B.WAV", "c.Wav"}));
    QCOMPARE(shown_filters, (QStringList{"Wavedateien (*.wav)", "alle Dateien (*.*)"}));
    QCOMPARE(*chosen,
             QDir::toNativeSeparators(QString::fromStdString((folder / "typed.wav").string())));
  }

  void cancellingChoosesNothing() {
    TempDir folder;
    // One matching file lets WhenShown act as soon as it is listed instead of waiting out its 10
    // seconds.
    folder.Write("a.wav", "x");
    OpenDialog dialog;
    dialog.SetInitialDir(QString::fromStdString(folder.path().string()));
    dialog.SetFilter(QString::fromLatin1(kFilter));
    WhenShown([](QFileDialog& shown) { shown.reject(); });
    QVERIFY(!dialog.Execute().has_value());
  }
};

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
