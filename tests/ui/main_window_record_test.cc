// "Aufnehmen" through a real sound server: a tape played into the null sink (paplay) is recorded
// by the window from the sink's monitor and scanned as it comes; the programs appear while the
// tape still plays, with the codes the scan of the file gives, and the take becomes the recording
// (saved as WAV and FLAC, scanned again in full). Also a take stopped inside a program, an input
// that goes away during a take, and a machine without any input. The cases that need the server
// skip with a message without one (the ui-nosound run).
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <set>
#include <vector>

#include "audio/audio_file.h"
#include "scan/scan_file.h"
#include "synth/tape_builder.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/sound_server.h"
#include "tests/ui/tape_recordings.h"
#include "ui/app_title.h"
#include "ui/command_bar.h"
#include "ui/commands/commands.h"
#include "ui/live_input.h"

using taperix::testing::kProgramBytes;
using taperix::testing::MainWindowFixture;
using taperix::testing::ProgramCount;
using taperix::testing::RemappedMonitor;
using taperix::testing::ToQString;

namespace {

constexpr double kRate = 44100;
constexpr int kLongWaitMs = 60000;

std::vector<std::uint8_t> WithFirstCode(std::uint8_t code) {
  std::vector<std::uint8_t> bytes = kProgramBytes;
  bytes[8] = code;
  return bytes;
}

// programs tapes, two seconds of quiet hiss between them and after the last.
std::filesystem::path WriteTape(MainWindowFixture& f,
                                const std::vector<std::vector<std::uint8_t>>& programs,
                                const char* name) {
  taperix::synth::TapeBuilder tape(kRate);
  taperix::synth::SignalOptions options;
  options.amplitude = 0.5;
  tape.AddGap(0.5, 0.002, 0, 0, 1);
  std::uint32_t seed = 2;
  for (const std::vector<std::uint8_t>& bytes : programs) {
    tape.AddProgram(bytes, options);
    tape.AddGap(2.0, 0.002, 0, 0, seed++);
  }
  const auto file = f.folder() / name;
  taperix::testing::WriteSignal(file, tape.samples(), 1, 0, static_cast<std::uint32_t>(kRate), {});
  return file;
}

std::vector<std::vector<std::uint8_t>> CodesOf(const taperix::scan::ScanFileResult& scan) {
  std::vector<std::vector<std::uint8_t>> codes;
  for (const taperix::scan::ScannedProgram& program : scan.programs) {
    codes.emplace_back();
    for (const auto& byte : program.program.bytes) codes.back().push_back(byte.code);
  }
  return codes;
}

taperix::ui::CommandBar& Bar(MainWindowFixture& f) {
  return *f.window().findChild<taperix::ui::CommandBar*>(QStringLiteral("tool_bar"));
}

// Chooses device in the tool bar's input choice, as the user does; false when it is not listed.
bool ChooseInput(MainWindowFixture& f, const QAudioDevice& device) {
  QComboBox* choice = Bar(f).input_choice();
  for (int k = 0; k < choice->count(); ++k) {
    choice->setCurrentIndex(k);
    if (Bar(f).SelectedInput().id() == device.id()) return true;
  }
  return false;
}

QString BoxTexts(MainWindowFixture& f) {
  QStringList texts;
  for (const auto& box : f.presenter().boxes) texts << box.text;
  return texts.join(QLatin1Char('\n'));
}

QStringList ProgramLines(MainWindowFixture& f) {
  QStringList lines;
  for (const auto& program : f.window().document().programs()) lines << program.summary;
  return lines;
}

}  // namespace

class MainWindowRecordTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutAnyInputTheRestOfTheWindowWorks();
  void programsAppearWhileTheTapePlays();
  void aTakeStoppedInsideAProgramCutsItOff();
  void anInputThatGoesAwayKeepsTheTakeSoFar();
  void closingTheWindowDuringATakeEndsIt();

 private:
  // The sink's monitor as an input, listed by Qt or remapped; skips without a server.
  bool PrepareInput();
  QAudioDevice input_;
  std::unique_ptr<RemappedMonitor> remapped_;
};

bool MainWindowRecordTest::PrepareInput() {
  const QString reason = taperix::testing::MissingSoundServerReason();
  if (!reason.isEmpty()) return false;
  if (const std::optional<QAudioDevice> monitor = taperix::testing::ListedMonitor()) {
    input_ = *monitor;
    return true;
  }
  remapped_ = std::make_unique<RemappedMonitor>();
  input_ = remapped_->device();
  return !input_.isNull();
}

void MainWindowRecordTest::withoutAnyInputTheRestOfTheWindowWorks() {
  MainWindowFixture f;
  f.window().show();
  taperix::ui::CommandBar& bar = Bar(f);
  if (!taperix::ui::LiveInput::Devices().isEmpty()) {
    // A machine with an input: it is offered and Aufnehmen is ready.
    QVERIFY(bar.record_button()->isEnabled());
    QVERIFY(bar.input_choice()->isEnabled());
    QVERIFY(bar.missing_input().isEmpty());
    QVERIFY(!bar.stop_record_button()->isEnabled());
    return;
  }
  const QString none = QStringLiteral("Kein Aufnahmegerät gefunden");
  QVERIFY(!bar.record_button()->isEnabled());
  QCOMPARE(bar.record_button()->toolTip(), none);
  QCOMPARE(bar.input_choice()->currentText(), QStringLiteral("Kein Aufnahmegerät"));
  QCOMPARE(bar.input_choice()->toolTip(), none);
  // Asked anyway (a shortcut, a script): a clear message, and the document stays as it was.
  QVERIFY(!f.window().Guard([&] { f.window().commands().StartRecording(QAudioDevice()); }));
  QCOMPARE(f.presenter().boxes.size(), 1u);
  QCOMPARE(f.presenter().boxes[0].text, none + QStringLiteral("."));
  QVERIFY(f.window().document().recording_path().isEmpty());
  QVERIFY(!f.window().document().recording_live());
  // Decoding needs no input.
  const auto file = WriteTape(f, {kProgramBytes}, "one.wav");
  QVERIFY(f.window().commands().ImportFile(ToQString(file)));
  QVERIFY(f.WaitIdle());
  f.window().commands().ScanRecording();
  QVERIFY(f.WaitIdle());
  QCOMPARE(ProgramCount(f.window()), 1);
}

void MainWindowRecordTest::programsAppearWhileTheTapePlays() {
  if (!PrepareInput()) QSKIP("no sound server with a null sink (./test starts one)");
  MainWindowFixture f;
  f.window().show();
  const auto file =
      WriteTape(f, {WithFirstCode(65), WithFirstCode(66), WithFirstCode(65)}, "three.wav");
  const taperix::scan::ScanFileResult expected = taperix::scan::ScanFile(
      file, taperix::audio::ChannelChoice::Auto(), f.window().document().token_tables());
  QCOMPARE(expected.programs.size(), 3u);

  std::set<QString> advice;
  connect(&f.window().document(), &taperix::ui::Document::liveChanged, this,
          [&] { advice.insert(f.window().document().live_level().advice); });
  // What the status bar says of the program being read, as it grows.
  std::vector<int> bytes_so_far;
  const QRegularExpression reading(
      QStringLiteral("^Programm ab \\d+,\\d s wird gelesen: bisher (\\d+) Bytes$"));
  connect(&f.window().commands(), &taperix::ui::Commands::status, this,
          [&](taperix::ui::StatusPanel, const QString& text) {
            const QRegularExpressionMatch match = reading.match(text);
            if (match.hasMatch()) bytes_so_far.push_back(match.captured(1).toInt());
          });
  QVERIFY(ChooseInput(f, input_));
  QTest::mouseClick(Bar(f).record_button(), Qt::LeftButton);
  QVERIFY2(f.presenter().boxes.empty(), qPrintable(BoxTexts(f)));
  QVERIFY(f.window().document().recording_live());
  QVERIFY(Bar(f).stop_record_button()->isEnabled());
  QVERIFY(!Bar(f).record_button()->isEnabled());

  const std::unique_ptr<QProcess> paplay = taperix::testing::StartPlaying(ToQString(file));
  // The first program is listed before the tape has finished playing.
  QVERIFY(QTest::qWaitFor([&] { return ProgramCount(f.window()) >= 1; }, kLongWaitMs));
  QCOMPARE(paplay->state(), QProcess::Running);
  // Waiting with the events let through, as the window's user does.
  QVERIFY(QTest::qWaitFor([&] { return paplay->state() == QProcess::NotRunning; }, kLongWaitMs));
  QVERIFY(QTest::qWaitFor([&] { return ProgramCount(f.window()) == 3; }, 5000));
  const QStringList live_lines = ProgramLines(f);
  // Each program was shown as it came in, its count of bytes growing.
  QVERIFY2(bytes_so_far.size() >= 6, qPrintable(QString::number(bytes_so_far.size())));
  QVERIFY(std::adjacent_find(bytes_so_far.begin(), bytes_so_far.end(),
                             [](int a, int b) { return b > a; }) != bytes_so_far.end());

  QTest::mouseClick(Bar(f).stop_record_button(), Qt::LeftButton);
  QVERIFY(f.WaitIdle());
  QVERIFY(f.presenter().boxes.empty());
  const taperix::ui::Document& document = f.window().document();
  QVERIFY(!document.recording_live());
  QVERIFY(document.recording_is_take());
  // The programs as they appeared are the take's, with the codes of the file's scan.
  QCOMPARE(ProgramLines(f), live_lines);
  QCOMPARE(document.takes().recordings.size(), 1u);
  QVERIFY(CodesOf(document.takes().recordings[0].result) == CodesOf(expected));
  for (std::size_t k = 0; k < 3; ++k) {
    QCOMPARE(taperix::format::VerdictOf(document.takes().recordings[0].result.programs[k].program),
             taperix::format::VerdictOf(expected.programs[k].program));
  }
  // The level meter told what it heard: the lead-ins with their speed, and silence before.
  // The synthesizer's nominal 2400 Hz, within a few hertz.
  const QRegularExpression nominal(
      QStringLiteral("^Vorspann gefunden: 2(39[0-9]|40[0-9]) Hz, Tempo (0,99|1,00)"));
  QVERIFY(std::any_of(advice.begin(), advice.end(),
                      [&](const QString& text) { return nominal.match(text).hasMatch(); }));
  // The take is the recording in view, and a scan of it in full finds the same.
  QVERIFY(document.header().data_size > 0);
  QVERIFY(Bar(f).save_take_button()->isEnabled());
  f.window().commands().ScanRecording();
  QVERIFY(f.WaitIdle());
  QCOMPARE(ProgramLines(f), live_lines);

  // Aufnahme speichern, as WAV and as FLAC: the same take.
  for (const char* name : {"take.wav", "take.flac"}) {
    const QString target = ToQString(f.folder() / name);
    f.window().commands().SetTakeSaveChooser([target] { return std::optional<QString>(target); });
    QTest::mouseClick(Bar(f).save_take_button(), Qt::LeftButton);
    QVERIFY(f.presenter().boxes.empty());
    const taperix::scan::ScanFileResult saved =
        taperix::scan::ScanFile(taperix::ui::ToPath(target), taperix::audio::ChannelChoice::Auto(),
                                document.token_tables());
    QVERIFY2(CodesOf(saved) == CodesOf(expected), name);
    QCOMPARE(saved.format.frames,
             taperix::audio::AudioFile(document.recording_file()).format().frames);
  }
}

void MainWindowRecordTest::aTakeStoppedInsideAProgramCutsItOff() {
  if (!PrepareInput()) QSKIP("no sound server with a null sink (./test starts one)");
  MainWindowFixture f;
  f.window().show();
  // A long program: 200 steps, about seven seconds of frames after the lead-in.
  std::vector<std::uint8_t> bytes(kProgramBytes.begin(), kProgramBytes.begin() + 8);
  bytes.insert(bytes.end(), 200, 65);
  bytes.insert(bytes.end(), {255, 0});
  const auto file = WriteTape(f, {WithFirstCode(66), bytes}, "long.wav");
  QVERIFY(ChooseInput(f, input_));
  QTest::mouseClick(Bar(f).record_button(), Qt::LeftButton);
  const std::unique_ptr<QProcess> paplay = taperix::testing::StartPlaying(ToQString(file));
  QVERIFY(QTest::qWaitFor([&] { return ProgramCount(f.window()) == 1; }, kLongWaitMs));
  // Well into the second program's frames: the gap, its lead-in (two seconds) and some of its
  // bytes (it has about eight seconds of them).
  QTest::qWait(7000);
  QCOMPARE(paplay->state(), QProcess::Running);
  QTest::mouseClick(Bar(f).stop_record_button(), Qt::LeftButton);
  paplay->kill();
  paplay->waitForFinished();
  QVERIFY(f.WaitIdle());
  const QStringList lines = ProgramLines(f);
  QCOMPARE(lines.size(), 2);
  QVERIFY2(!lines[0].contains(QStringLiteral("abgeschnitten")), qPrintable(lines[0]));
  QVERIFY2(lines[1].endsWith(QStringLiteral(", abgeschnitten")), qPrintable(lines[1]));
  const auto& cut = f.window().document().takes().recordings.at(0).result.programs.at(1);
  QVERIFY(cut.program.bytes.size() > 20);
  QVERIFY(cut.program.bytes.size() < bytes.size());
}

void MainWindowRecordTest::anInputThatGoesAwayKeepsTheTakeSoFar() {
  if (!PrepareInput()) QSKIP("no sound server with a null sink (./test starts one)");
  MainWindowFixture f;
  f.window().show();
  const auto file = WriteTape(f, {WithFirstCode(65), WithFirstCode(66)}, "two.wav");
  QVERIFY(ChooseInput(f, input_));
  QTest::mouseClick(Bar(f).record_button(), Qt::LeftButton);
  const std::unique_ptr<QProcess> paplay = taperix::testing::StartPlaying(ToQString(file));
  QVERIFY(QTest::qWaitFor([&] { return ProgramCount(f.window()) == 1; }, kLongWaitMs));
  // The server ends the window's stream, as it does when the device under it is unplugged.
  QCOMPARE(taperix::testing::KillRecordingStreamsOfThisProcess(), 1);
  QVERIFY(QTest::qWaitFor([&] { return !f.window().document().recording_live(); }, 10000));
  paplay->kill();
  paplay->waitForFinished();
  QVERIFY(f.WaitIdle());
  QCOMPARE(f.presenter().boxes.size(), 1u);
  QVERIFY2(f.presenter().boxes[0].text.contains(QStringLiteral("ist nicht mehr da")),
           qPrintable(f.presenter().boxes[0].text));
  // The take so far is the recording, with the program it held.
  QVERIFY(f.window().document().recording_is_take());
  QVERIFY(f.window().document().header().data_size > 0);
  QVERIFY(ProgramCount(f.window()) >= 1);
  QVERIFY(!ProgramLines(f)[0].contains(QStringLiteral("abgeschnitten")));
  QVERIFY(Bar(f).record_button()->isEnabled() || Bar(f).missing_input().size() > 0);
}

void MainWindowRecordTest::closingTheWindowDuringATakeEndsIt() {
  if (!PrepareInput()) QSKIP("no sound server with a null sink (./test starts one)");
  auto f = std::make_unique<MainWindowFixture>();
  f->window().show();
  QVERIFY(ChooseInput(*f, input_));
  QTest::mouseClick(Bar(*f).record_button(), Qt::LeftButton);
  QVERIFY(f->window().commands().Busy());
  QTest::qWait(500);
  // The scan on the job runner must not wait for samples that will not come.
  QElapsedTimer closing;
  closing.start();
  f.reset();
  QVERIFY2(closing.elapsed() < 10000, qPrintable(QString::number(closing.elapsed())));
}

QTEST_MAIN(MainWindowRecordTest)
#include "main_window_record_test.moc"
