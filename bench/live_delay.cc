// How soon the window shows a program once its end marker has reached it, through a real sound
// server: the window records a synthesized tape of five programs from the input named on the
// command line while paplay plays it into the default sink, and for each program prints the time
// from the arrival of the sample after its end marker (the take's length passing it) to the
// program being put into the document the views redraw from. Optionally grabs the window while the
// take is still running, with programs listed. scripts/measure-live-delay.sh runs it.
//
//   taperix_live_delay INPUT_DEVICE_ID [SCREENSHOT.png]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <vector>

#include "synth/sound_file_writer.h"
#include "synth/tape_builder.h"
#include "ui/commands/commands.h"
#include "ui/live_input.h"
#include "ui/main_window.h"

namespace {

constexpr double kRate = 44100;

std::vector<float> Tape() {
  taperix::synth::TapeBuilder tape(kRate);
  taperix::synth::SignalOptions options;
  options.amplitude = 0.5;
  tape.AddGap(0.5, 0.002, 0, 0, 1);
  for (std::uint8_t program = 0; program < 5; ++program) {
    std::vector<std::uint8_t> bytes{0x10, 0, 0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 20 + 10 * program; ++k)
      bytes.push_back(static_cast<std::uint8_t>(0x0A + k % 16));
    bytes.insert(bytes.end(), {255, 0});
    tape.AddProgram(bytes, options);
    tape.AddGap(2.0, 0.002, 0, 0, program + 2u);
  }
  return tape.samples();
}

// Boxes go to the terminal: a measurement runs unattended.
class PrintedBoxes final : public taperix::ui::BoxPresenter {
 public:
  void Present(taperix::ui::BoxKind, const QString&, const QString& text, QWidget*) override {
    std::fprintf(stderr, "box: %s\n", text.toUtf8().constData());
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: taperix_live_delay INPUT_DEVICE_ID [SCREENSHOT.png]\n");
    return 2;
  }
  const QByteArray wanted = argv[1];
  QAudioDevice input;
  for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
    if (device.id() == wanted) input = device;
  }
  if (input.isNull()) {
    std::fprintf(stderr, "no input %s\n", argv[1]);
    return 2;
  }
  QTemporaryDir folder;
  const QString tape_file = folder.filePath(QStringLiteral("tape.wav"));
  taperix::synth::WriteSoundFile(tape_file.toStdString(), Tape(), 1, 44100, {});

  PrintedBoxes boxes;
  taperix::ui::MainWindow window(&boxes);
  window.show();
  QElapsedTimer clock;
  clock.start();
  // When the take first held each length, and when each program was put into the document.
  std::vector<std::pair<qint64, qint64>> arrivals;  // frames, milliseconds
  std::vector<qint64> shown;
  QObject::connect(&window.document(), &taperix::ui::Document::programsChanged, &window, [&] {
    if (window.document().recording_live() && window.document().programs().size() > shown.size()) {
      shown.push_back(clock.elapsed());
    }
  });
  window.commands().StartRecording(input);
  auto* live = window.findChild<taperix::ui::LiveInput*>();
  QObject::connect(live, &taperix::ui::LiveInput::captured, &window,
                   [&](qint64 frames) { arrivals.emplace_back(frames, clock.elapsed()); });

  QProcess paplay;
  paplay.start(QStringLiteral("paplay"), {tape_file});
  if (argc > 2) {
    (void)QTest::qWaitFor([&] { return shown.size() >= 2; }, 60000);
    QTest::qWait(2500);  // the next lead-in, for the level meter
    window.grab().save(QString::fromLocal8Bit(argv[2]));
  }
  (void)QTest::qWaitFor([&] { return paplay.state() == QProcess::NotRunning; }, 120000);
  QTest::qWait(1500);
  window.commands().StopRecording();
  (void)QTest::qWaitFor([&] { return !window.commands().Busy(); }, 60000);

  const auto& programs = window.document().takes().recordings.at(0).result.programs;
  std::printf("program  end marker at (s)  arrived (ms)  shown (ms)  delay (ms)\n");
  for (std::size_t k = 0; k < programs.size() && k < shown.size(); ++k) {
    const qint64 end = programs[k].program.bytes.back().last_sample;
    qint64 arrived = -1;
    for (const auto& [frames, ms] : arrivals) {
      if (frames > end) {
        arrived = ms;
        break;
      }
    }
    std::printf("%7zu  %17.3f  %12lld  %10lld  %10lld\n", k + 1, static_cast<double>(end) / kRate,
                static_cast<long long>(arrived), static_cast<long long>(shown[k]),
                static_cast<long long>(shown[k] - arrived));
  }
  return programs.size() == 5 && shown.size() == 5 ? 0 : 1;
}
