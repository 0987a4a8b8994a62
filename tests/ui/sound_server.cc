/*
 * Drives a PulseAudio server through its command-line tools and looks up the resulting inputs in
 * Qt's device list. The default sink's name is asked for anew whenever it is needed, and its
 * monitor is addressed as that name plus ".monitor". A remapped source lives as long as its
 * RemappedMonitor, which keeps the module index needed to unload it. The helpers that play and
 * record hand the running process to the caller.
 */
#include "tests/ui/sound_server.h"

#include <QMediaDevices>
#include <QRegularExpression>
#include <QTest>

#include "tests/ui/widgets/player_test_support.h"

namespace taperix::testing {

namespace {

// pactl's answer, or nothing when it failed.
std::optional<QString> Pactl(const QStringList& arguments) {
  // Blocks for up to 10 seconds. A program that cannot be started also makes waitForFinished
  // return false, so a missing pactl ends up as nullopt too.
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), arguments);
  if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit ||
      pactl.exitCode() != 0) {
    return std::nullopt;
  }
  // Trimmed because callers build device names and module arguments from the answer, where a
  // trailing newline would break them.
  return QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
}

QString DefaultSink() { return Pactl({QStringLiteral("get-default-sink")}).value_or(QString()); }

std::optional<QAudioDevice> InputWithId(const QByteArray& id) {
  for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
    if (device.id() == id) return device;
  }
  return std::nullopt;
}

}  // namespace

QString MissingSoundServerReason() {
  const QString output = MissingAudioOutputReason();
  if (!output.isEmpty()) return output;
  if (DefaultSink().isEmpty()) {
    return QStringLiteral("pactl cannot reach the sound server: start one (./test does)");
  }
  return {};
}

std::optional<QAudioDevice> ListedMonitor() {
  return InputWithId((DefaultSink() + QStringLiteral(".monitor")).toUtf8());
}

RemappedMonitor::RemappedMonitor() {
  // Counter and process id together keep names apart, both within one run and between test
  // programs sharing a server.
  static int made = 0;
  const QString name = QStringLiteral("taperix_test_input_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++made);
  const std::optional<QString> module =
      Pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
             QStringLiteral("master=%1.monitor").arg(DefaultSink()),
             QStringLiteral("source_name=%1").arg(name)});
  if (!module) return;
  // Stored before the wait, so the destructor unloads the module even if Qt never lists the
  // source.
  module_ = *module;
  (void)QTest::qWaitFor(
      [&] {
        if (const std::optional<QAudioDevice> device = InputWithId(name.toUtf8())) {
          device_ = *device;
          return true;
        }
        return false;
      },
      10000);
}

RemappedMonitor::~RemappedMonitor() { Unload(); }

bool RemappedMonitor::Unload() {
  if (module_.isEmpty()) return false;
  const bool done = Pactl({QStringLiteral("unload-module"), module_}).has_value();
  // Cleared whatever pactl answered, so the destructor does not unload a second time after an
  // explicit call.
  module_.clear();
  return done;
}

int KillRecordingStreamsOfThisProcess() {
  const std::optional<QString> list =
      Pactl({QStringLiteral("list"), QStringLiteral("source-outputs")});
  if (!list) return -1;

  // The quotes belong to the marker: process 12 must not match 123.
  const QString marker =
      QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
  int killed = 0;
  // Each stream's block starts "Source Output #<index>" and names its process further down.
  for (const QString& block : list->split(QStringLiteral("Source Output #"), Qt::SkipEmptyParts)) {
    if (!block.contains(marker)) continue;
    // The split removed the heading, so the block's first line is the bare index.
    const QString index = block.section(QLatin1Char('\n'), 0, 0).trimmed();
    // pactl cannot end a stream; pacmd can, through the server's command-line module.
    const std::optional<QString> cli =
        Pactl({QStringLiteral("load-module"), QStringLiteral("module-cli-protocol-unix")});
    if (!cli) return -1;
    QProcess pacmd;
    pacmd.start(QStringLiteral("pacmd"), {QStringLiteral("kill-source-output"), index});
    if (pacmd.waitForFinished(10000) && pacmd.exitStatus() == QProcess::NormalExit &&
        pacmd.exitCode() == 0) {
      ++killed;
    }
    Pactl({QStringLiteral("unload-module"), *cli});
  }
  return killed;
}

// The caller must keep the pointer while the file plays, since destroying a QProcess kills its
// program.
std::unique_ptr<QProcess> StartPlaying(const QString& file) {
  auto paplay = std::make_unique<QProcess>();
  paplay->start(QStringLiteral("paplay"), {file});
  paplay->waitForStarted(10000);
  return paplay;
}

std::unique_ptr<QProcess> StartRecordingMonitor(const QString& file) {
  auto parec = std::make_unique<QProcess>();
  parec->start(QStringLiteral("parec"),
               {QStringLiteral("--device=%1.monitor").arg(DefaultSink()),
                QStringLiteral("--file-format=wav"), QStringLiteral("--format=s16le"),
                QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"), file});
  parec->waitForStarted(10000);
  return parec;
}

}  // namespace taperix::testing
