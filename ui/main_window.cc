// The window's layout and the connections between the tool bar, the commands and the views.
#include "ui/main_window.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>

#include "tokens/table_loader.h"
#include "ui/app_title.h"
#include "ui/command_bar.h"
#include "ui/commands/commands.h"
#include "ui/commands/playback.h"
#include "ui/guard.h"
#include "ui/pictures.h"
#include "ui/views/level_meter_view.h"
#include "ui/views/listing_view.h"
#include "ui/views/program_list_view.h"
#include "ui/views/program_text_view.h"
#include "ui/views/status_view.h"
#include "ui/views/view_style.h"
#include "ui/views/waveform_view.h"
#include "ui/widgets/align_layout.h"
#include "ui/widgets/media_player.h"
#include "ui/widgets/panels.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/splitter.h"

namespace taperix::ui {

namespace {

const QColor kSkyBlue(166, 202, 240);

// Extents of the edge-aligned areas at the design size.
constexpr int kToolBarHeight = 25;
constexpr int kStatusBarHeight = 19;
constexpr int kScrollBarHeight = 17;
constexpr int kBottomPanelHeight = 94;
constexpr int kHorizontalSplitterHeight = 7;
constexpr int kListingWidth = 319;
constexpr int kVerticalSplitterWidth = 8;

// The desktop's ordinary font at the window's size.
QFont WindowFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(kWindowPointSize);
  return font;
}

}  // namespace

MainWindow::MainWindow(BoxPresenter* presenter, QWidget* parent)
    : QWidget(parent),
      own_presenter_(presenter == nullptr ? std::make_unique<QtBoxPresenter>() : nullptr),
      boxes_(presenter != nullptr ? *presenter : *own_presenter_, ApplicationTitle(), this) {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(QStringLiteral("Taperix Version 13.04.2005"));
  setWindowIcon(ApplicationIcon());
  setFont(WindowFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kSkyBlue);
  setPalette(palette);
  setAutoFillBackground(true);

  CreateViews();
  ConnectCommands();
  ConnectViews();
  setAcceptDrops(true);

  move(kDesignLeft, kDesignTop);
  resize(kDesignWidth, kDesignHeight);

  // Analyse waits for a recording; when the tables did not load, it is left as it is.
  if (Guard([this] { document_.LoadTokenTables(tokens::DefaultTableFolder()); })) {
    command_bar_->analyse_button()->setEnabled(false);
  }
}

MainWindow::~MainWindow() {
  // A take still being recorded ends first: its scan, which the job runner waits for, must not
  // wait for samples that will not come.
  commands_->StopRecording();
}

void MainWindow::CreateViews() {
  status_ = new StatusView(document_, jobs_, this);
  // The scroll bar sits at the window's edge below the waveform view, which it drives.
  auto* waveform_scroll = new ScrollBar(this);  // range 0 to 100, position 0, page size 0
  waveform_scroll->setObjectName(QStringLiteral("waveform_scroll"));
  waveform_scroll->SetSmallChange(8);
  waveform_scroll->setFocusPolicy(Qt::StrongFocus);  // a tab stop, unlike Qt's default scroll bar
  waveform_ = new WaveformView(document_, *waveform_scroll, this);
  listing_ = new ListingView(document_, this);
  command_bar_ = new CommandBar(document_, jobs_, this);
  // Right of the tape station's buttons, in the tool bar.
  auto* level_meter = new LevelMeterView(document_, command_bar_);
  level_meter->setGeometry(528, 2, kDesignWidth - 530, 22);
  // The scan's programs, above the code listing; without a scan it takes no room.
  program_list_ = new ProgramListView(document_, this);
  auto* program_text_panel = new Panel(QStringLiteral("program_text_panel"), this);
  program_text_ = new ProgramTextView(document_, program_text_panel);
  program_text_panel->aligned()->AddAligned(program_text_, Align::kClient);

  auto* layout = new AlignLayout(this);
  auto* listing_splitter = new Splitter(Align::kRight, layout, listing_, program_text_panel, this);
  listing_splitter->setObjectName(QStringLiteral("listing_splitter"));
  auto* waveform_splitter =
      new Splitter(Align::kBottom, layout, waveform_, program_text_panel, this);
  waveform_splitter->setObjectName(QStringLiteral("waveform_splitter"));

  // Outermost first: each control takes its edge of what the ones before it left.
  layout->AddAligned(command_bar_, Align::kTop, kToolBarHeight);
  layout->AddAligned(status_, Align::kBottom, kStatusBarHeight);
  layout->AddAligned(waveform_scroll, Align::kBottom, kScrollBarHeight);
  layout->AddAligned(waveform_, Align::kBottom, kBottomPanelHeight);
  layout->AddAligned(waveform_splitter, Align::kBottom, kHorizontalSplitterHeight);
  layout->AddAligned(program_list_, Align::kTop, 0);
  layout->AddAligned(listing_, Align::kRight, kListingWidth);
  layout->AddAligned(listing_splitter, Align::kRight, kVerticalSplitterWidth);
  layout->AddAligned(program_text_panel, Align::kClient);

  // The keyboard walks: scroll bar, trigger, zoom, code listing, player, program text.
  QWidget::setTabOrder(waveform_scroll, waveform_->trigger_slider());
  QWidget::setTabOrder(waveform_->trigger_slider(), waveform_->zoom_slider());
  QWidget::setTabOrder(waveform_->zoom_slider(), listing_);
  QWidget::setTabOrder(listing_, command_bar_->player());
  QWidget::setTabOrder(command_bar_->player(), program_text_);
  waveform_scroll->setFocus();
}

void MainWindow::ConnectCommands() {
  commands_ = new Commands(document_, jobs_, boxes_, *command_bar_->channel_choice(), this);
  playback_ = new Playback(document_, *command_bar_->player(), this);
  const CommandBar& bar = *command_bar_;
  connect(bar.open_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->OpenRecording(); }); });
  connect(bar.analyse_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->AnalyseRecording(waveform_->trigger_level()); }); });
  connect(bar.import_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->ImportRecording(); }); });
  connect(bar.scan_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->ScanRecording(); }); });
  connect(bar.add_take_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->AddTake(); }); });
  connect(bar.save_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->SaveAsRecording(program_text_->toPlainText()); }); });
  connect(bar.record_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->StartRecording(command_bar_->SelectedInput()); }); });
  connect(bar.stop_record_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->StopRecording(); }); });
  connect(bar.save_take_button(), &QToolButton::clicked, this,
          [this] { Guard([this] { commands_->SaveTake(); }); });
  connect(bar.load_button(), &QToolButton::clicked, this, [this] {
    Guard([this] { commands_->LoadIntoCalculator(program_text_->toPlainText()); });
  });
  // Added to the window, so that its shortcut works wherever the focus is.
  addAction(program_text_->copy_ascii_action());
  connect(program_text_->copy_ascii_action(), &QAction::triggered, this,
          [this] { Guard([this] { commands_->CopyAsAscii(); }); });

  // A failed command also skips the pressed button's own action.
  bar.player()->SetOnClick([this](MediaPlayer&, MediaPlayer::Button, bool& do_default) {
    bool played = false;
    if (!Guard([this, &played] { played = playback_->Play(); }) || !played) do_default = false;
  });
  // Space plays and stops; text views take their own blanks first.
  auto* play_shortcut = new QShortcut(QKeySequence(Qt::Key_Space), this);
  connect(play_shortcut, &QShortcut::activated, playback_, &Playback::PlayOrStop);

  // A recording was chosen: Analyse and the player are ready for it.
  connect(commands_, &Commands::recordingReady, this, [this] {
    command_bar_->analyse_button()->setEnabled(true);
    playback_->Prepare();
  });
  connect(&jobs_, &JobRunner::failed, this,
          [this](const QString& message) { boxes_.ShowError(message); });
}

void MainWindow::ConnectViews() {
  connect(&document_, &Document::recordingChanged, this,
          [this] { setWindowTitle(QStringLiteral("Taperix ") + document_.recording_path()); });
  connect(commands_, &Commands::status, status_, &StatusView::Show);
  connect(playback_, &Playback::status, status_,
          [this](const QString& text) { status_->Show(StatusPanel::kSelection, text); });
  connect(waveform_, &WaveformView::settingsApplied, status_, &StatusView::ShowViewSettings);
  connect(commands_, &Commands::textErrorAt, program_text_, &ProgramTextView::ShowPosition);
  const auto show_error = [this](const QString& message) { boxes_.ShowError(message); };
  connect(waveform_, &WaveformView::failed, this, show_error);
  connect(listing_, &ListingView::failed, this, show_error);
  connect(program_list_, &ProgramListView::failed, this, show_error);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && commands_->Recording()) {
    Guard([this] { commands_->StopRecording(); });
    return;
  }
  if (event->key() == Qt::Key_Escape && jobs_.Running()) {
    jobs_.Cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  const QString file_name = urls.first().toLocalFile();
  Guard([this, file_name] { commands_->OpenFile(file_name); });
}

bool MainWindow::Guard(const std::function<void()>& command) {
  return RunGuarded(command, [this](const QString& message) { boxes_.ShowError(message); });
}

}  // namespace taperix::ui
