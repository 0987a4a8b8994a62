// Scan: the robust decoder over the current recording's original samples in a worker thread, the
// list of the programs it found, and each program's listing and text.
#include <QBrush>
#include <QColor>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <exception>

#include "audio/channel_choice.h"
#include "ui/main_window.h"
#include "ui/status_panel.h"
#include "ui/widgets/align_layout.h"
#include "ui/widgets/status_bar.h"

namespace taperix::ui {

namespace {

constexpr int kProgramListHeight = 58;  // four lines
constexpr int kProgressMilliseconds = 100;

// "Programm 2: 12.345 s, Tempo 0.975, 57 Bytes, 1 nicht ok".
QString ProgramSummary(int number, const scan::ScannedProgram& program) {
  return QStringLiteral("Programm %1: %2 s, Tempo %3, %4 Bytes, %5 nicht ok")
      .arg(number)
      .arg(QString::fromStdString(scan::FormatSeconds(program.start_seconds)))
      .arg(program.program.speed, 0, 'f', 3)
      .arg(program.program.bytes.size())
      .arg(program.not_ok);
}

}  // namespace

// The worker leaves its outcome in pending_scan_ or scan_error_, and the thread's finished signal
// hands over to FinishScan, which moves a complete result into scan_. Only one scan may run, since
// these members are shared.
void MainWindow::ScanRecording() {
  if (ScanRunning() || importing_) return;
  const std::filesystem::path file_name = session_.recording_file();
  if (session_.recording_path().isEmpty()) return;
  // Read before the thread starts, since widgets may be used only in the window's thread.
  const audio::ChannelChoice choice = SelectedChannel();

  // Leftovers would spoil the new run: a set cancel flag could stop it at once, and an old error
  // would make FinishScan report a failure.
  cancel_ = false;
  scan_progress_ = 0.0;
  pending_scan_.reset();
  scan_error_.clear();
  scan_button_->setEnabled(false);
  ShowStatus(QStringLiteral("Scan: 0 %"));
  // The tables are only read while the scan runs; no command changes them.
  const TokenTables* tokens = &session_.token_tables();
  scan_thread_ = QThread::create([this, file_name, choice, tokens] {
    try {
      pending_scan_ = scan::ScanFile(
          file_name, choice, *tokens, [this](double done) { scan_progress_ = done; }, &cancel_);
    } catch (const std::exception& error) {
      // An exception leaving the thread's function would end the program, so its text is kept for
      // FinishScan to throw again.
      scan_error_ = QString::fromUtf8(error.what());
    }
  });
  auto* ticker = new QTimer(scan_thread_);
  connect(ticker, &QTimer::timeout, this, [this] {
    ShowStatus(QStringLiteral("Scan: %1 %").arg(static_cast<int>(100 * scan_progress_.load())));
  });
  // With the window as context this runs in the window's thread. The ticker stops first, so that
  // no late percentage overwrites the final status.
  connect(scan_thread_, &QThread::finished, this, [this, ticker] {
    ticker->stop();
    Guard([this] { FinishScan(); });
  });
  ticker->start(kProgressMilliseconds);
  scan_thread_->start();
}

void MainWindow::CancelWork() { cancel_ = true; }

void MainWindow::FinishScan() {
  // The finished signal comes just before the thread really ends, and the thread object must not
  // be deleted until then.
  scan_thread_->wait();
  // Deleted once its finished signal is through; the ticker goes with it.
  scan_thread_->deleteLater();
  scan_thread_ = nullptr;
  scan_button_->setEnabled(true);
  // Tested first, because a failed scan leaves pending_scan_ empty too and would otherwise pass
  // for a cancelled one. Neither outcome touches scan_, so the last result stays.
  if (!scan_error_.isEmpty()) {
    ShowStatus(QString());
    throw std::runtime_error(scan_error_.toStdString());
  }
  if (!pending_scan_ || pending_scan_->cancelled) {
    pending_scan_.reset();
    ShowStatus(QStringLiteral("Scan abgebrochen"));
    return;
  }
  scan_ = std::move(pending_scan_);
  pending_scan_.reset();
  ShowScanResult();
}

void MainWindow::ShowScanResult() {
  program_list_->clear();
  layout_->SetExtent(program_list_, kProgramListHeight);
  program_list_->show();
  ForgetDecodedBytes();
  listing_view_->clear();
  program_text_view_->clear();
  if (scan_->programs.empty()) {
    // Nothing from an earlier result may stand as this one's.
    program_list_->addItem(QStringLiteral("Kein Programm gefunden"));
    ShowStatus(QStringLiteral("Scan: kein Programm"));
    DrawWaveform(static_cast<int>(view_start_));
    return;
  }
  for (std::size_t k = 0; k < scan_->programs.size(); ++k) {
    // Row and program index agree, only the label counts from one: row 0 reads "Programm 1".
    program_list_->addItem(ProgramSummary(static_cast<int>(k) + 1, scan_->programs[k]));
  }
  program_list_->setCurrentRow(0);  // shows the first program
}

int MainWindow::ProgramCount() const {
  return scan_ ? static_cast<int>(scan_->programs.size()) : 0;
}

// Indices out of range do nothing: -1 is a list without a current row, and row 0 of an empty
// result is only its message.
void MainWindow::ShowScanProgram(int index) {
  if (!scan_ || index < 0 || index >= ProgramCount()) return;
  const scan::ScannedProgram& scanned = scan_->programs[static_cast<std::size_t>(index)];
  const tape::TapeProgram& program = scanned.program;
  ForgetDecodedBytes();
  SetListingLines(scanned.listing);
  program_text_view_->setPlainText(scanned.text ? QString::fromStdString(*scanned.text)
                                                : QString());

  // Byte positions count frames of the original, the view counts samples at its own rate. With
  // 44100 and 22050, frame 88200 is 2.0 s and lands near view index 44100.
  const double original_rate = scan_->format.sample_rate;
  const double view_rate =
      session_.header().sample_rate > 0 ? session_.header().sample_rate : original_rate;
  for (const tape::TapeByte& byte : program.bytes) {
    listed_bytes_.push_back({ByteSpan{ViewIndexOfFrame(byte.first_sample, original_rate, view_rate),
                                      ViewIndexOfFrame(byte.last_sample, original_rate, view_rate)},
                             static_cast<double>(byte.first_sample) / original_rate,
                             byte.status == tape::ByteStatus::kOk});
  }
  MarkListingLines();
  ShowStatus(QStringLiteral("%1 nicht ok").arg(scanned.not_ok));
  DrawWaveform(static_cast<int>(view_start_));
}

}  // namespace taperix::ui
