// The status panel over a document and the job runner: the recording's format, what a scan found,
// the selected byte's time, the progress of long work and the track bars' settings.
#include "ui/views/status_view.h"

#include <QSignalSpy>
#include <QTest>

#include "tests/ui/views/view_test_support.h"
#include "ui/document.h"
#include "ui/job_runner.h"
#include "ui/status_panel.h"

using taperix::testing::MadeUpProgram;
using taperix::testing::ReplaceWithRecording;
using taperix::testing::Silence;
using taperix::testing::TempDir;
using taperix::ui::Document;
using taperix::ui::ImportedRecording;
using taperix::ui::JobRunner;
using taperix::ui::PanelIndex;
using taperix::ui::ProgramSource;
using taperix::ui::SelectedFrom;
using taperix::ui::StatusPanel;
using taperix::ui::StatusView;

namespace {

// Members are built in the order they are declared and destroyed in reverse. The view is
// constructed from document and jobs, so it must stay last: it is then made after both and goes
// away before them.
struct StatusOverDocument {
  QString Text(StatusPanel panel) const { return status.PanelText(PanelIndex(panel)); }

  TempDir folder;
  Document document;
  JobRunner jobs;
  StatusView status{document, jobs, nullptr};
};

}  // namespace

// Qt Test runs each private slot as a test of its own. Each one builds a fresh StatusOverDocument,
// so no panel text carries over from one test to the next.
class StatusViewTest : public QObject {
  Q_OBJECT

 private slots:
  void theRecordingsFormatAndAnUnreadableOneLeavesIt() {
    StatusOverDocument f;
    QCOMPARE(f.status.objectName(), QStringLiteral("status_bar"));
    taperix::wave::WaveFormat format;
    format.sample_rate = 22050;
    format.bits_per_sample = 16;
    ReplaceWithRecording(f.document, f.folder, "a.wav", Silence(200), format);
    QCOMPARE(f.Text(StatusPanel::kChannels), QStringLiteral("Kanäle: 1"));
    QCOMPARE(f.Text(StatusPanel::kSampleRate), QStringLiteral("Abtastrate: 22050"));
    QCOMPARE(f.Text(StatusPanel::kSampleSize), QStringLiteral("Abtastgröße: 16"));
    // Nothing was written under this name, so the header read describes a recording that cannot be
    // used. The panel must go on showing 22050 from the recording before it.
    f.document.ReplaceRecording(QStringLiteral("missing.wav"),
                                taperix::wave::ReadWaveHeader(f.folder / "missing.wav"), nullptr);
    QCOMPARE(f.Text(StatusPanel::kSampleRate), QStringLiteral("Abtastrate: 22050"));
  }

  void anImportedRecordingShowsTheOriginalAndItsChannel() {
    StatusOverDocument f;
    auto imported = std::make_shared<ImportedRecording>();
    // The wave bytes are made without naming a format, while 2 channels, 48000 and 24 bits are set
    // only in original. The panels can match those numbers only by reading original, not the
    // header of the converted bytes.
    imported->wave_bytes = taperix::wave::MakeWaveFile(Silence(100));
    imported->original.channels = 2;
    imported->original.sample_rate = 48000;
    imported->original.bits_per_sample = 24;
    imported->channel = "mix";
    // The header is read from a span over the bytes that imported owns, and the same pointer is
    // handed to the document along with it.
    f.document.ReplaceRecording(
        QStringLiteral("b.flac"),
        taperix::wave::ReadWaveHeader(std::span<const std::uint8_t>(imported->wave_bytes)), imported);
    QCOMPARE(f.Text(StatusPanel::kChannels), QStringLiteral("Kanäle: 2"));
    QCOMPARE(f.Text(StatusPanel::kSampleRate), QStringLiteral("Abtastrate: 48000"));
    QCOMPARE(f.Text(StatusPanel::kSampleSize), QStringLiteral("Abtastgröße: 24"));
    QCOMPARE(f.Text(StatusPanel::kSelection), QStringLiteral("Kanal: mix"));
  }

  void whatTheScanFoundAndTheSelectedBytesTime() {
    StatusOverDocument f;
    // An empty list still counts as a scan's result and gets its own text, not a count of zero.
    f.document.ReplacePrograms(ProgramSource::kScan, {});
    QCOMPARE(f.Text(StatusPanel::kSelection), QStringLiteral("Scan: kein Programm"));
    // Three bytes of 100 samples from sample 1, with bytes 1 and 2 marked not ok, so not_ok is 2
    // and byte 0 stays ok.
    taperix::ui::ListedProgram program = MadeUpProgram(3, 1, 100, {1, 2});
    // The made-up time (101 / 11025 s for byte 1) is replaced by one that tests the three
    // decimals: 1.2345 has to come out as 1.234.
    program.bytes[1].seconds = 1.2345;
    // A byte that names its take shows that name where the others show "Zeit".
    program.bytes[2].take = QStringLiteral("Aufn. 2");
    program.bytes[2].seconds = 0.5;
    f.document.ReplacePrograms(ProgramSource::kScan, {program});
    QCOMPARE(f.Text(StatusPanel::kSelection), QStringLiteral("2 nicht ok"));
    f.document.SelectByte(1, SelectedFrom::kListing);
    QCOMPARE(f.Text(StatusPanel::kSelection), QStringLiteral("Zeit: 1.234 s (nicht ok)"));
    f.document.SelectByte(2, SelectedFrom::kWaveform);
    QCOMPARE(f.Text(StatusPanel::kSelection), QStringLiteral("Aufn. 2: 0.500 s (nicht ok)"));
    // Clearing the selection leaves the last word; Analyse's program has no count of its own.
    f.document.SelectByte(std::nullopt, SelectedFrom::kListing);
    QCOMPARE(f.Text(StatusPanel::kSelection), QStringLiteral("Aufn. 2: 0.500 s (nicht ok)"));
    // This is the very program that gave "2 nicht ok" as a scan's result, with not_ok still 2. The
    // text must stay, so the source decides whether a count is shown.
    f.document.ReplacePrograms(ProgramSource::kAnalyse, {program});
    QCOMPARE(f.Text(StatusPanel::kSelection), QStringLiteral("Aufn. 2: 0.500 s (nicht ok)"));
  }

  void theProgressOfLongWorkAndAFailureClearingIt() {
    StatusOverDocument f;
    // The job throws instead of returning its Finish, and the runner has to turn that into its
    // failed signal.
    QVERIFY(f.jobs.Start(QStringLiteral("Scan"), [](JobRunner::Progress&) -> JobRunner::Finish {
      throw std::runtime_error("kaputt");
    }));
    // Checked before any events are processed, because the job fails at once and its progress text
    // goes away with it.
    QCOMPARE(f.Text(StatusPanel::kSelection), QStringLiteral("Scan: 0 %"));
    // The spy is attached after Start and must still count the one failure, so keep anything that
    // processes events below this line.
    QSignalSpy failed(&f.jobs, &JobRunner::failed);
    // Processes events while it polls. If the job is still running after 10000 ms it returns false
    // and the test fails here.
    QVERIFY(QTest::qWaitFor([&] { return !f.jobs.Running(); }, 10000));
    QCOMPARE(failed.count(), 1);
    QVERIFY(f.Text(StatusPanel::kSelection).isEmpty());
  }

  void theTrackBarsAndWhatOthersSay() {
    StatusOverDocument f;
    f.status.ShowViewSettings(31, 4);
    QCOMPARE(f.Text(StatusPanel::kTrigger), QStringLiteral("Trigger : 31"));
    QCOMPARE(f.Text(StatusPanel::kZoom), QStringLiteral("Zoom : 4x"));
    // Show puts the text up as given, label included, whereas ShowViewSettings takes bare numbers
    // and adds the labels itself.
    f.status.Show(StatusPanel::kTriggerStart, QStringLiteral("TriggerStartPos : 1148"));
    QCOMPARE(f.Text(StatusPanel::kTriggerStart), QStringLiteral("TriggerStartPos : 1148"));
  }
};

QTEST_MAIN(StatusViewTest)
#include "status_view_test.moc"
