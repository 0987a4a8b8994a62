// The program list over a document: shown only for a scan's programs, each line choosing its
// program, warnings and a merge's takes as the list shows them.
#include "ui/views/program_list_view.h"

#include <QSignalSpy>
#include <QTest>

#include "tests/ui/views/view_test_support.h"
#include "ui/document.h"
#include "ui/widgets/align_layout.h"

using taperix::testing::MadeUpProgram;
using taperix::ui::Align;
using taperix::ui::AlignLayout;
using taperix::ui::Document;
using taperix::ui::ListedProgram;
using taperix::ui::ProgramListView;
using taperix::ui::ProgramSource;

namespace {

ListedProgram Summarised(const QString& summary, const QString& warning = {},
                         std::vector<QString> details = {}) {
  ListedProgram program = MadeUpProgram(2, 1, 100);
  program.summary = summary;
  program.warning = warning;
  program.details = std::move(details);
  return program;
}

// The list in a window laid out by edge alignment, as the main window places it: no room until
// a scan has shown programs.
struct ListInWindow {
  ListInWindow() : layout(new AlignLayout(&host)), list(new ProgramListView(document, &host)) {
    layout->AddAligned(list, Align::kTop, 0);
  }
  Document document;
  QWidget host;
  AlignLayout* layout;
  ProgramListView* list;
};

}  // namespace

class ProgramListViewTest : public QObject {
  Q_OBJECT

 private slots:
  void shownOnlyForAScansPrograms() {
    ListInWindow f;
    QVERIFY(f.list->isHidden());
    f.document.ReplacePrograms(ProgramSource::kAnalyse, {Summarised(QString())});
    QVERIFY(f.list->isHidden());
    QCOMPARE(f.list->count(), 0);
    QCOMPARE(f.layout->Extent(f.list), 0);

    f.document.ReplacePrograms(ProgramSource::kScan, {Summarised(QStringLiteral("Programm 1")),
                                                      Summarised(QStringLiteral("Programm 2"))});
    QVERIFY(!f.list->isHidden());
    QCOMPARE(f.layout->Extent(f.list), ProgramListView::kHeight);
    QCOMPARE(f.list->count(), 2);
    QCOMPARE(f.list->item(1)->text(), QStringLiteral("Programm 2"));
    QCOMPARE(f.list->currentRow(), 0);

    // Analyse's program hides the list again; the room it was given stays.
    f.document.ReplacePrograms(ProgramSource::kAnalyse, {Summarised(QString())});
    QVERIFY(f.list->isHidden());
    QCOMPARE(f.layout->Extent(f.list), ProgramListView::kHeight);
  }

  void aScanWithoutProgramsSaysSo() {
    ListInWindow f;
    f.document.ReplacePrograms(ProgramSource::kScan, {});
    QCOMPARE(f.list->count(), 1);
    QCOMPARE(f.list->item(0)->text(), QStringLiteral("Kein Programm gefunden"));
    QVERIFY(!f.list->isHidden());
  }

  void choosingALineMakesItsProgramCurrentAndBack() {
    ListInWindow f;
    f.document.ReplacePrograms(
        ProgramSource::kScan,
        {Summarised(QStringLiteral("Programm 1"), QString(), {QStringLiteral("Aufn. 1")}),
         Summarised(QStringLiteral("Programm 2"))});
    QSignalSpy current(&f.document, &Document::currentProgramChanged);
    f.list->setCurrentRow(2);  // the second program's line, after the first one's take
    QCOMPARE(f.document.current_program(), 1);
    QCOMPARE(current.count(), 1);
    f.document.SetCurrentProgram(0);
    QCOMPARE(f.list->currentRow(), 0);
    QCOMPARE(current.count(), 2);  // following the document chose nothing again
  }

  void warningsStandOutAndTakesCannotBeChosen() {
    ListInWindow f;
    f.document.ReplacePrograms(
        ProgramSource::kScan,
        {Summarised(QStringLiteral("Programm 1, beschädigt"), QStringLiteral("Prüfsumme falsch"),
                    {QStringLiteral("Aufn. 1"), QStringLiteral("Aufn. 2")}),
         Summarised(QStringLiteral("Programm 2"))});
    QCOMPARE(f.list->count(), 4);
    const QListWidgetItem* warned = f.list->item(0);
    QCOMPARE(warned->toolTip(), QStringLiteral("Prüfsumme falsch"));
    QVERIFY(!warned->icon().isNull());
    QCOMPARE(warned->foreground().color(), QColor(176, 0, 0));
    for (const int row : {1, 2}) {
      QCOMPARE(f.list->item(row)->flags(), Qt::NoItemFlags);
      QVERIFY(!f.list->item(row)->data(Qt::UserRole).isValid());
    }
    const QListWidgetItem* plain = f.list->item(3);
    QVERIFY(plain->toolTip().isEmpty());
    QVERIFY(plain->icon().isNull());
    QCOMPARE(plain->data(Qt::UserRole).toInt(), 1);
  }
};

QTEST_MAIN(ProgramListViewTest)
#include "program_list_view_test.moc"
