// The window's layout, its events and the token tables it starts with.
#include "ui/main_window.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <exception>

#include "tokens/listing.h"
#include "tokens/table_loader.h"
#include "ui/app_title.h"
#include "ui/pictures.h"
#include "ui/widgets/align_layout.h"
#include "ui/widgets/media_player.h"
#include "ui/widgets/panels.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/splitter.h"
#include "ui/widgets/status_bar.h"
#include "ui/widgets/wave_image.h"

namespace taperix::ui {

namespace {

const QColor kSkyBlue(166, 202, 240);
const QColor kMoneyGreen(192, 220, 192);
constexpr int kFontPointSize = 8;

// Extents of the edge-aligned areas at the design size.
constexpr int kToolBarHeight = 25;
constexpr int kStatusBarHeight = 19;
constexpr int kScrollBarHeight = 17;
constexpr int kBottomPanelHeight = 94;
constexpr int kHorizontalSplitterHeight = 7;
constexpr int kListingWidth = 319;
constexpr int kVerticalSplitterWidth = 8;
constexpr int kTriggerPanelWidth = 40;
constexpr int kZoomPanelWidth = 30;
constexpr int kLabelHeight = 13;

// The desktop's ordinary font at the layout's size.
QFont WindowFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(kFontPointSize);
  return font;
}

// Courier New where it is installed, else the desktop's fixed-pitch font (or, on platforms that
// name none, any installed one), at the layout's size: the listing's columns must line up.
QFont ListingFont() {
  const QString courier = QStringLiteral("Courier New");
  const QStringList families = QFontDatabase::families();
  QFont font = families.contains(courier) ? QFont(courier)
                                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  if (!QFontInfo(font).fixedPitch()) {
    for (const QString& family : families) {
      if (QFontDatabase::isFixedPitch(family)) {
        font.setFamily(family);
        break;
      }
    }
  }
  font.setPointSize(kFontPointSize);
  return font;
}

void SetBaseColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}

QToolButton* MakeToolButton(const QString& name, const QRect& bounds, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setGeometry(bounds);
  // Tool buttons never take the keyboard focus.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// A vertical track bar with its minimum at the top; the arrow keys move it by 1 towards the
// arrow, the page keys by its page size.
QSlider* MakeTrackBar(const QString& name, int minimum, int maximum, int position, int page_size,
                      int tick_frequency, QSlider::TickPosition ticks, QWidget* parent) {
  auto* track_bar = new QSlider(Qt::Vertical, parent);
  track_bar->setObjectName(name);
  track_bar->setRange(minimum, maximum);
  track_bar->setValue(position);
  track_bar->setSingleStep(1);
  track_bar->setPageStep(page_size);
  track_bar->setTickInterval(tick_frequency);
  track_bar->setTickPosition(ticks);
  track_bar->setInvertedAppearance(true);
  track_bar->setInvertedControls(true);
  // Track bars and labels paint their whole area over the panel below.
  track_bar->setAutoFillBackground(true);
  return track_bar;
}

QLabel* MakeLabel(const QString& name, const QString& caption, Qt::Alignment alignment,
                  QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setAutoFillBackground(true);
  return label;
}

// The tool-tip of a button: its hint and its shortcut.
QString HintWithShortcut(const QString& hint, const QKeySequence& shortcut) {
  return hint + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
         QStringLiteral(")");
}

}  // namespace

MainWindow::MainWindow(BoxPresenter* presenter, QWidget* parent)
    : QWidget(parent),
      own_presenter_(presenter == nullptr ? std::make_unique<QtBoxPresenter>() : nullptr),
      boxes_(presenter != nullptr ? *presenter : *own_presenter_, ApplicationTitle(), this) {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(QStringLiteral("Taperix"));
  setWindowIcon(ApplicationIcon());
  setFont(WindowFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kSkyBlue);
  setPalette(palette);
  setAutoFillBackground(true);

  CreateControls();
  LayOutControls();
  SetUpTabOrder();
  ConnectEvents();

  move(kDesignLeft, kDesignTop);
  resize(kDesignWidth, kDesignHeight);

  Guard([this] { LoadTokenTables(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
  status_bar_ = new StatusBar(this);
  status_bar_->setObjectName(QStringLiteral("status_bar"));

  waveform_scroll_ =
      new ScrollBar(this);  // range 0 to 100, position 0, page size 0, large change 1
  waveform_scroll_->setObjectName(QStringLiteral("waveform_scroll"));
  waveform_scroll_->SetSmallChange(8);
  waveform_scroll_->setFocusPolicy(Qt::StrongFocus);  // a tab stop, unlike Qt's default scroll bar

  waveform_panel_ = new Panel(QStringLiteral("waveform_panel"), this);
  trigger_panel_ = new Panel(QStringLiteral("trigger_panel"), waveform_panel_);
  zoom_panel_ = new Panel(QStringLiteral("zoom_panel"), waveform_panel_);

  // Blank until the waveform view is drawn on: the panel behind it shows through.
  waveform_ = new WaveImage(waveform_panel_);
  waveform_->setObjectName(QStringLiteral("waveform"));

  trigger_slider_ = MakeTrackBar(QStringLiteral("trigger_slider"), 1, 100, 30, 5, 5,
                                 QSlider::TicksLeft, trigger_panel_);
  trigger_slider_->setToolTip(QStringLiteral("Trigger"));
  trigger_label_ = MakeLabel(QStringLiteral("trigger_label"), QStringLiteral("Trigger"),
                             Qt::AlignLeft, trigger_panel_);
  zoom_slider_ =
      MakeTrackBar(QStringLiteral("zoom_slider"), 1, 10, 2, 1, 1, QSlider::TicksRight, zoom_panel_);
  zoom_label_ = MakeLabel(QStringLiteral("zoom_label"), QStringLiteral("Zoom"), Qt::AlignHCenter,
                          zoom_panel_);

  listing_view_ = new QPlainTextEdit(this);
  listing_view_->setObjectName(QStringLiteral("listing_view"));
  listing_view_->setFont(ListingFont());
  SetBaseColour(listing_view_, kMoneyGreen);
  listing_view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  listing_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  listing_view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listing_view_->setPlainText(QString::fromUtf8(kListingHeader));
  // Tab moves on to the next control, as in every dialog-like window; it types no tab.
  listing_view_->setTabChangesFocus(true);

  tool_bar_ = new ToolBar(QStringLiteral("tool_bar"), this);
  blank_button_ = MakeToolButton(QStringLiteral("blank_button"), QRect(0, 2, 23, 22), tool_bar_);
  open_button_ = MakeToolButton(QStringLiteral("open_button"), QRect(23, 2, 23, 22), tool_bar_);
  open_button_->setIcon(OpenPicture());
  open_button_->setIconSize(kOpenPictureSize);
  open_button_->setToolTip(QStringLiteral("Open Casio-Wave"));
  analyse_button_ =
      MakeToolButton(QStringLiteral("analyse_button"), QRect(46, 2, 27, 22), tool_bar_);
  analyse_button_->setIcon(AnalysePicture());
  analyse_button_->setIconSize(kAnalysePictureSize);
  analyse_button_->setToolTip(
      HintWithShortcut(QStringLiteral("Analyse"), QKeySequence(Qt::Key_F5)));
  analyse_button_->setShortcut(QKeySequence(Qt::Key_F5));
  open_button_->setToolTip(
      HintWithShortcut(QStringLiteral("Open Casio-Wave"), QKeySequence(Qt::CTRL | Qt::Key_O)));
  open_button_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));

  // The player's place in the tool bar, right of the Analyse button.
  player_ = new MediaPlayer(tool_bar_);
  player_->setObjectName(QStringLiteral("player"));
  player_->setGeometry(73, 2, 57, 22);
  player_->setFocusPolicy(Qt::StrongFocus);

  // Right of the player: Import with its channel choice, Scan, Save as recording.
  import_button_ =
      MakeToolButton(QStringLiteral("import_button"), QRect(132, 2, 23, 22), tool_bar_);
  import_button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  import_button_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  import_button_->setToolTip(HintWithShortcut(QStringLiteral("Aufnahme beliebigen Formats öffnen"),
                                              import_button_->shortcut()));
  channel_choice_ = new QComboBox(tool_bar_);
  channel_choice_->setObjectName(QStringLiteral("channel_choice"));
  channel_choice_->addItems({QStringLiteral("auto"), QStringLiteral("links"),
                             QStringLiteral("rechts"), QStringLiteral("Mischung")});
  channel_choice_->setGeometry(155, 2, 76, 22);
  channel_choice_->setToolTip(QStringLiteral("Kanal"));
  channel_choice_->setFocusPolicy(Qt::NoFocus);
  channel_choice_->hide();
  scan_button_ = MakeToolButton(QStringLiteral("scan_button"), QRect(233, 2, 23, 22), tool_bar_);
  scan_button_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  scan_button_->setShortcut(QKeySequence(Qt::Key_F6));
  scan_button_->setToolTip(
      HintWithShortcut(QStringLiteral("Band durchsuchen"), scan_button_->shortcut()));
  add_take_button_ =
      MakeToolButton(QStringLiteral("add_take_button"), QRect(258, 2, 23, 22), tool_bar_);
  add_take_button_->setIcon(AddTakePicture());
  add_take_button_->setIconSize(kAddTakePictureSize);
  add_take_button_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
  add_take_button_->setToolTip(HintWithShortcut(QStringLiteral("Weitere Aufnahme hinzufügen …"),
                                                add_take_button_->shortcut()));
  add_take_button_->setEnabled(false);
  save_button_ = MakeToolButton(QStringLiteral("save_button"), QRect(283, 2, 23, 22), tool_bar_);
  save_button_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  save_button_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save_button_->setToolTip(
      HintWithShortcut(QStringLiteral("Als Aufnahme speichern"), save_button_->shortcut()));

  // The scan's programs, above the code listing; without a scan it takes no room.
  program_list_ = new QListWidget(this);
  program_list_->setObjectName(QStringLiteral("program_list"));
  program_list_->setFont(ListingFont());
  SetBaseColour(program_list_, kMoneyGreen);
  program_list_->hide();

  program_text_panel_ = new Panel(QStringLiteral("program_text_panel"), this);
  program_text_view_ = new QTextEdit(program_text_panel_);
  program_text_view_->setObjectName(QStringLiteral("program_text_view"));
  SetBaseColour(program_text_view_, kMoneyGreen);
  program_text_view_->setLineWrapMode(QTextEdit::WidgetWidth);
  program_text_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  program_text_view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  program_text_view_->setTabChangesFocus(true);
  CreateCopyAsAsciiAction();
}

void MainWindow::LayOutControls() {
  layout_ = new AlignLayout(this);
  listing_splitter_ =
      new Splitter(Align::kRight, layout_, listing_view_, program_text_panel_, this);
  listing_splitter_->setObjectName(QStringLiteral("listing_splitter"));
  waveform_splitter_ =
      new Splitter(Align::kBottom, layout_, waveform_panel_, program_text_panel_, this);
  waveform_splitter_->setObjectName(QStringLiteral("waveform_splitter"));

  // Outermost first: each control takes its edge of what the ones before it left.
  layout_->AddAligned(tool_bar_, Align::kTop, kToolBarHeight);
  layout_->AddAligned(status_bar_, Align::kBottom, kStatusBarHeight);
  layout_->AddAligned(waveform_scroll_, Align::kBottom, kScrollBarHeight);
  layout_->AddAligned(waveform_panel_, Align::kBottom, kBottomPanelHeight);
  layout_->AddAligned(waveform_splitter_, Align::kBottom, kHorizontalSplitterHeight);
  layout_->AddAligned(program_list_, Align::kTop, 0);
  layout_->AddAligned(listing_view_, Align::kRight, kListingWidth);
  layout_->AddAligned(listing_splitter_, Align::kRight, kVerticalSplitterWidth);
  layout_->AddAligned(program_text_panel_, Align::kClient);

  waveform_panel_->aligned()->AddAligned(trigger_panel_, Align::kLeft, kTriggerPanelWidth);
  waveform_panel_->aligned()->AddAligned(zoom_panel_, Align::kRight, kZoomPanelWidth);
  waveform_panel_->aligned()->AddAligned(waveform_, Align::kClient);
  trigger_panel_->aligned()->AddAligned(trigger_label_, Align::kBottom, kLabelHeight);
  trigger_panel_->aligned()->AddAligned(trigger_slider_, Align::kClient);
  zoom_panel_->aligned()->AddAligned(zoom_label_, Align::kBottom, kLabelHeight);
  zoom_panel_->aligned()->AddAligned(zoom_slider_, Align::kClient);
  program_text_panel_->aligned()->AddAligned(program_text_view_, Align::kClient);
}

void MainWindow::SetUpTabOrder() {
  // The keyboard walks: scroll bar, trigger, zoom, code listing, player, program text.
  QWidget::setTabOrder(waveform_scroll_, trigger_slider_);
  QWidget::setTabOrder(trigger_slider_, zoom_slider_);
  QWidget::setTabOrder(zoom_slider_, listing_view_);
  QWidget::setTabOrder(listing_view_, player_);
  QWidget::setTabOrder(player_, program_text_view_);
  waveform_scroll_->setFocus();
}

void MainWindow::ConnectEvents() {
  connect(open_button_, &QToolButton::clicked, this,
          [this] { Guard([this] { OpenRecording(); }); });
  connect(analyse_button_, &QToolButton::clicked, this,
          [this] { Guard([this] { AnalyseRecording(); }); });
  connect(trigger_slider_, &QSlider::valueChanged, this,
          [this] { Guard([this] { ApplyViewSettings(); }); });
  connect(zoom_slider_, &QSlider::valueChanged, this,
          [this] { Guard([this] { ApplyViewSettings(); }); });
  // A failed command also skips the pressed button's own action.
  player_->SetOnClick([this](MediaPlayer&, MediaPlayer::Button, bool& do_default) {
    bool played = false;
    if (!Guard([this, &played] { played = PlayRecording(); }) || !played) do_default = false;
  });
  waveform_scroll_->SetOnScroll([this](ScrollCode, int& scroll_pos) {
    Guard([this, scroll_pos] { DrawWaveform(scroll_pos); });
  });

  connect(import_button_, &QToolButton::clicked, this,
          [this] { Guard([this] { ImportRecording(); }); });
  connect(scan_button_, &QToolButton::clicked, this,
          [this] { Guard([this] { ScanRecording(); }); });
  connect(add_take_button_, &QToolButton::clicked, this, [this] { Guard([this] { AddTake(); }); });
  connect(save_button_, &QToolButton::clicked, this,
          [this] { Guard([this] { SaveAsRecording(); }); });
  // Space plays and stops; text views take their own blanks first.
  auto* play_shortcut = new QShortcut(QKeySequence(Qt::Key_Space), this);
  connect(play_shortcut, &QShortcut::activated, this, [this] { PressPlayOrStop(); });
  play_hint_ = HintWithShortcut(QStringLiteral("Abspielen / Stopp"), QKeySequence(Qt::Key_Space));
  player_->setToolTip(play_hint_);
  // Long work reports how far it got in the status bar; while it runs, no other can start.
  connect(&jobs_, &JobRunner::progress, this, [this](const QString& name, int percent) {
    if (!name.isEmpty()) ShowStatus(QStringLiteral("%1: %2 %").arg(name).arg(percent));
  });
  connect(&jobs_, &JobRunner::runningChanged, this, [this](bool running) {
    scan_button_->setEnabled(!running);
    import_button_->setEnabled(!running);
    UpdateAddTake();
  });
  connect(&jobs_, &JobRunner::failed, this, [this](const QString& message) {
    ShowStatus(QString());
    boxes_.ShowError(message);
  });
  ConnectDocument();
  listing_view_->viewport()->installEventFilter(this);
  waveform_->installEventFilter(this);
  setAcceptDrops(true);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == listing_view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    Guard([this] { SelectListingLine(listing_view_->textCursor().blockNumber()); });
  } else if (watched == waveform_ && event->type() == QEvent::MouseButtonPress) {
    const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
    Guard([this, x] { SelectByteAtColumn(x); });
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && jobs_.Running()) {
    CancelWork();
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
  Guard([this, file_name] { OpenFile(file_name); });
}

void MainWindow::SetFileChooser(OpenDialog::Chooser chooser) {
  open_dialog_.SetChooser(std::move(chooser));
}

bool MainWindow::Guard(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& error) {
    boxes_.ShowError(QString::fromUtf8(error.what()));
    return false;
  }
}

QStringList MainWindow::ListingLines() const {
  return listing_view_->toPlainText().split(QLatin1Char('\n'));
}

void MainWindow::LoadTokenTables() {
  setWindowTitle(windowTitle() + QStringLiteral(" ") + QStringLiteral("Version 13.04.2005"));
  // The analysis starts in the table that was loaded last, or failed to load: the code table
  // when code.csv failed, else the alpha table.
  document_.analysis().table = kAlphaTable;
  try {
    // The folder is looked for afresh: the current directory may have changed since start-up.
    taperix::LoadTokenTables(DefaultTableFolder(), document_.token_tables());
  } catch (const TableLoadError& error) {
    if (error.file().filename() == kCodeTableFile) document_.analysis().table = kCodeTable;
    throw;  // the box shows the loader's own words (what()), as it always has
  }
  analyse_button_->setEnabled(false);
}

}  // namespace taperix::ui
