// The views' answers to the document's signals: the title, the program list, the code listing,
// the program text and the marks over the waveform. Commands never write these views themselves;
// they change the document, and the document's signals bring every view up to date.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "ui/main_window.h"
#include "ui/status_panel.h"
#include "ui/widgets/align_layout.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/status_bar.h"

namespace taperix::ui {

namespace {

constexpr int kProgramListHeight = 58;  // four lines
const QColor kWarningRed(176, 0, 0);    // dark enough to read on the list's green

// "Zeit: 1.234 s", for a merged program's byte its time in its own take, "Aufn. 2: 1.234 s"
// (the panel is narrow), then whether it is not ok.
QString TimeStatus(const ListedByte& byte) {
  const QString label = byte.take.isEmpty() ? QStringLiteral("Zeit") : byte.take;
  return label + QStringLiteral(": %1 s").arg(byte.seconds, 0, 'f', 3) +
         (byte.ok ? QString() : QStringLiteral(" (nicht ok)"));
}

const QColor kDetailGrey(80, 80, 80);

}  // namespace

void MainWindow::ConnectDocument() {
  connect(&document_, &Document::recordingChanged, this, [this] { ShowRecording(); });
  connect(&document_, &Document::programsChanged, this, [this] {
    ShowProgramList();
    UpdateAddTake();
  });
  connect(&document_, &Document::currentProgramChanged, this, [this] { ShowCurrentProgram(); });
  connect(&document_, &Document::selectionChanged, this,
          [this](SelectedFrom from) { ShowSelection(from); });
  // Each program's line holds its index: lines about a program (a merge's takes) may follow it.
  connect(program_list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item == nullptr) return;
    const QVariant index = item->data(Qt::UserRole);
    if (index.isValid()) Guard([this, index] { document_.SetCurrentProgram(index.toInt()); });
  });
}

void MainWindow::ShowRecording() {
  setWindowTitle(QStringLiteral("Taperix ") + document_.recording_path());
  // Nothing decoded from the last recording may stand. The waveform is drawn anew by the command
  // once it has checked the new recording's format; a rejected one leaves the last drawing.
  listing_view_->clear();
  listing_view_->setExtraSelections({});
  program_text_view_->clear();
}

void MainWindow::ShowProgramList() {
  // Filling the list must not make each new row the current program in turn.
  const QSignalBlocker quiet(program_list_);
  program_list_->clear();
  UpdateCopyAsAscii();
  if (document_.source() != ProgramSource::kScan) {
    program_list_->hide();
    return;
  }
  layout_->SetExtent(program_list_, kProgramListHeight);
  // The warning sign fits a line of text, so that the list keeps showing four programs.
  const int line_height = program_list_->fontMetrics().height();
  program_list_->setIconSize(QSize(line_height, line_height));
  program_list_->show();
  if (document_.programs().empty()) {
    program_list_->addItem(QStringLiteral("Kein Programm gefunden"));
    ShowStatus(QStringLiteral("Scan: kein Programm"));
    return;
  }
  for (std::size_t k = 0; k < document_.programs().size(); ++k) {
    const ListedProgram& program = document_.programs()[k];
    auto* item = new QListWidgetItem(program.summary, program_list_);
    item->setData(Qt::UserRole, static_cast<int>(k));
    if (!program.warning.isEmpty()) {
      // A program that cannot be trusted stands out at a glance; the tool-tip says why.
      item->setForeground(kWarningRed);
      item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
      item->setToolTip(program.warning);
    }
    for (const QString& detail : program.details) {
      // Said about the program above; no program of its own to choose.
      auto* line = new QListWidgetItem(detail, program_list_);
      line->setFlags(Qt::NoItemFlags);
      line->setForeground(kDetailGrey);
    }
  }
}

void MainWindow::ShowCurrentProgram() {
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr) {
    // Nothing from an earlier recording or result may stand as this one's.
    listing_view_->clear();
    program_text_view_->clear();
  } else {
    SetListingLines(program->listing);
    if (program->text) program_text_view_->setPlainText(QString::fromStdString(*program->text));
    if (document_.source() == ProgramSource::kScan) {
      const QSignalBlocker quiet(program_list_);
      for (int row = 0; row < program_list_->count(); ++row) {
        if (program_list_->item(row)->data(Qt::UserRole) == QVariant(document_.current_program())) {
          program_list_->setCurrentRow(row);
        }
      }
      ShowStatus(QStringLiteral("%1 nicht ok").arg(program->not_ok));
    }
  }
  UpdateCopyAsAscii();
  MarkListingLines();
  DrawWaveform(static_cast<int>(view_start_));
}

void MainWindow::ShowSelection(SelectedFrom from) {
  MarkListingLines();
  const ListedByte* byte = document_.SelectedByte();
  if (byte == nullptr) {
    DrawWaveform(static_cast<int>(view_start_));
    return;
  }
  ShowStatus(TimeStatus(*byte));
  if (!byte->in_view) {
    // Its samples are in another recording: the view stays where it is and marks nothing.
    DrawWaveform(static_cast<int>(view_start_));
    return;
  }
  if (from == SelectedFrom::kWaveform) {
    // The view stays where it is; the listing brings the byte's line into sight.
    const int line = static_cast<int>(*document_.selected_byte()) + 1;
    listing_view_->setTextCursor(QTextCursor(listing_view_->document()->findBlockByNumber(line)));
    listing_view_->centerCursor();
    DrawWaveform(static_cast<int>(view_start_));
    return;
  }
  waveform_scroll_->SetPosition(
      ScrollPositionFor(byte->span.first, waveform_scroll_->Min(), waveform_scroll_->Max()));
  // The view starts at the byte itself even where the bar cannot go that far.
  DrawWaveform(static_cast<int>(byte->span.first));
}

void MainWindow::SetListingLines(const std::vector<std::string>& lines) {
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) text.append(QString::fromStdString(line));
  listing_view_->setPlainText(text.join(QLatin1Char('\n')));
}

}  // namespace taperix::ui
