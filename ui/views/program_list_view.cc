#include "ui/views/program_list_view.h"

#include <QSignalBlocker>
#include <QStyle>

#include "ui/guard.h"
#include "ui/views/view_style.h"
#include "ui/widgets/align_layout.h"

namespace taperix::ui {

namespace {

const QColor kWarningRed(176, 0, 0);  // dark enough to read on the list's green
const QColor kDetailGrey(80, 80, 80);

}  // namespace

ProgramListView::ProgramListView(Document& document, QWidget* parent)
    : QListWidget(parent), document_(document) {
  setObjectName(QStringLiteral("program_list"));
  setFont(ListingFont());
  SetBaseColour(this, MoneyGreen());
  hide();

  connect(&document_, &Document::programsChanged, this, [this] { ShowPrograms(); });
  connect(&document_, &Document::currentProgramChanged, this, [this] { ShowCurrentProgram(); });
  // The line that stands for no program says whether a take is still being recorded.
  connect(&document_, &Document::liveChanged, this, [this] {
    if (document_.programs().empty() && document_.source() == ProgramSource::kScan) ShowPrograms();
  });
  // Each program's line holds its index: lines about a program (a merge's takes) may follow it.
  connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item == nullptr) return;
    const QVariant index = item->data(Qt::UserRole);
    if (!index.isValid()) return;
    RunGuarded([this, index] { document_.SetCurrentProgram(index.toInt()); },
               [this](const QString& message) { emit failed(message); });
  });
}

void ProgramListView::ShowPrograms() {
  // Filling the list must not make each new row the current program in turn.
  const QSignalBlocker quiet(this);
  clear();
  if (document_.source() != ProgramSource::kScan) {
    hide();
    return;
  }
  // The list takes its room above the listing from the window's layout; it keeps it once given.
  if (auto* layout = qobject_cast<AlignLayout*>(parentWidget()->layout())) {
    layout->SetExtent(this, kHeight);
  }
  // The warning sign fits a line of text, so that the list keeps showing four programs.
  const int line_height = fontMetrics().height();
  setIconSize(QSize(line_height, line_height));
  show();
  if (document_.programs().empty()) {
    addItem(document_.recording_live() ? QStringLiteral("Aufnahme läuft – noch kein Programm")
                                       : QStringLiteral("Kein Programm gefunden"));
    return;
  }
  for (std::size_t k = 0; k < document_.programs().size(); ++k) {
    const ListedProgram& program = document_.programs()[k];
    auto* item = new QListWidgetItem(program.summary, this);
    item->setData(Qt::UserRole, static_cast<int>(k));
    if (!program.warning.isEmpty()) {
      // A program that cannot be trusted stands out at a glance; the tool-tip says why.
      item->setForeground(kWarningRed);
      item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
      item->setToolTip(program.warning);
    }
    for (const QString& detail : program.details) {
      // Said about the program above; no program of its own to choose.
      auto* line = new QListWidgetItem(detail, this);
      line->setFlags(Qt::NoItemFlags);
      line->setForeground(kDetailGrey);
    }
  }
  // A live take adds programs one by one: the one the user chose stays chosen.
  ShowCurrentProgram();
}

void ProgramListView::ShowCurrentProgram() {
  if (document_.CurrentProgram() == nullptr || document_.source() != ProgramSource::kScan) return;
  const QSignalBlocker quiet(this);
  for (int row = 0; row < count(); ++row) {
    if (item(row)->data(Qt::UserRole) == QVariant(document_.current_program())) setCurrentRow(row);
  }
}

}  // namespace taperix::ui
