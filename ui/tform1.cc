// The window's layout and its creation handler.
#include "ui/tform1.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>
#include <exception>

#include "tokens/listing.h"
#include "tokens/token_file.h"
#include "ui/align_layout.h"
#include "ui/app_title.h"
#include "ui/media_player.h"
#include "ui/panels.h"
#include "ui/pictures.h"
#include "ui/scroll_bar.h"
#include "ui/splitter.h"
#include "ui/status_bar.h"
#include "ui/wave_image.h"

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

QToolButton* MakeSpeedButton(const QString& name, const QRect& bounds, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setGeometry(bounds);
  // Speed buttons never take the keyboard focus.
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
  // Track bars and labels paint their whole area, covering the caption of the panel below.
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

std::filesystem::path TokenFilePath(const QString& file_name) {
  // The current directory is read afresh for every table.
  return ToPath(
      QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/Daten/") + file_name));
}

}  // namespace

TForm1::TForm1(BoxPresenter* presenter, QWidget* parent)
    : QWidget(parent),
      own_presenter_(presenter == nullptr ? std::make_unique<QtBoxPresenter>() : nullptr),
      boxes_(presenter != nullptr ? *presenter : *own_presenter_, ApplicationTitle(), this) {
  setObjectName(QStringLiteral("Form1"));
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

  Guard([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  StatusBar1 = new StatusBar(this);

  ScrollBar1 = new ScrollBar(this);  // range 0 to 100, position 0, page size 0, large change 1
  ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
  ScrollBar1->SetSmallChange(8);
  ScrollBar1->setFocusPolicy(Qt::StrongFocus);  // a tab stop, unlike Qt's default scroll bar

  Panel4 = new Panel(QStringLiteral("Panel4"), QString(), this);
  Panel1 = new Panel(QStringLiteral("Panel1"), QString(), Panel4);
  Panel3 = new Panel(QStringLiteral("Panel3"), QStringLiteral("Panel3"), Panel4);

  // Blank until the waveform view is drawn on: the panel behind it shows through.
  Image1 = new WaveImage(Panel4);
  Image1->setObjectName(QStringLiteral("Image1"));

  Trigger = MakeTrackBar(QStringLiteral("Trigger"), 1, 100, 30, 5, 5, QSlider::TicksLeft, Panel1);
  Trigger->setToolTip(QStringLiteral("Trigger"));
  Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("Trigger"), Qt::AlignLeft, Panel1);
  Zoom = MakeTrackBar(QStringLiteral("Zoom"), 1, 10, 2, 1, 1, QSlider::TicksRight, Panel3);
  Label3 = MakeLabel(QStringLiteral("Label3"), QStringLiteral("Zoom"), Qt::AlignHCenter, Panel3);

  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setFont(ListingFont());
  SetBaseColour(Memo2, kMoneyGreen);
  Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setPlainText(QString::fromUtf8(kListingHeader));
  // Tab moves on to the next control, as in every single-window form; it types no tab.
  Memo2->setTabChangesFocus(true);

  ToolBar1 = new ToolBar(QStringLiteral("ToolBar1"), this);
  SpeedButton1 = MakeSpeedButton(QStringLiteral("SpeedButton1"), QRect(0, 2, 23, 22), ToolBar1);
  SpeedButton2 = MakeSpeedButton(QStringLiteral("SpeedButton2"), QRect(23, 2, 23, 22), ToolBar1);
  SpeedButton2->setIcon(OpenPicture());
  SpeedButton2->setIconSize(kOpenPictureSize);
  SpeedButton2->setToolTip(QStringLiteral("Open Casio-Wave"));
  SpeedButton3 = MakeSpeedButton(QStringLiteral("SpeedButton3"), QRect(46, 2, 27, 22), ToolBar1);
  SpeedButton3->setIcon(AnalysePicture());
  SpeedButton3->setIconSize(kAnalysePictureSize);
  SpeedButton3->setToolTip(QStringLiteral("Analyse"));

  // The player's place in the tool bar, right of the Analyse button.
  MediaPlayer1 = new MediaPlayer(ToolBar1);
  MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
  MediaPlayer1->setGeometry(73, 2, 57, 22);
  MediaPlayer1->setFocusPolicy(Qt::StrongFocus);

  // Items are never added and the menu is attached to no control, so it never shows.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

  Panel5 = new Panel(QStringLiteral("Panel5"), QStringLiteral("Panel5"), this);
  RichEdit1 = new QTextEdit(Panel5);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  SetBaseColour(RichEdit1, kMoneyGreen);
  RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setTabChangesFocus(true);
}

void TForm1::LayOutControls() {
  layout_ = new AlignLayout(this);
  Splitter1 = new Splitter(Align::kRight, layout_, Memo2, Panel5, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter2 = new Splitter(Align::kBottom, layout_, Panel4, Panel5, this);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));

  // Outermost first: each control takes its edge of what the ones before it left.
  layout_->AddAligned(ToolBar1, Align::kTop, kToolBarHeight);
  layout_->AddAligned(StatusBar1, Align::kBottom, kStatusBarHeight);
  layout_->AddAligned(ScrollBar1, Align::kBottom, kScrollBarHeight);
  layout_->AddAligned(Panel4, Align::kBottom, kBottomPanelHeight);
  layout_->AddAligned(Splitter2, Align::kBottom, kHorizontalSplitterHeight);
  layout_->AddAligned(Memo2, Align::kRight, kListingWidth);
  layout_->AddAligned(Splitter1, Align::kRight, kVerticalSplitterWidth);
  layout_->AddAligned(Panel5, Align::kClient);

  Panel4->aligned()->AddAligned(Panel1, Align::kLeft, kTriggerPanelWidth);
  Panel4->aligned()->AddAligned(Panel3, Align::kRight, kZoomPanelWidth);
  Panel4->aligned()->AddAligned(Image1, Align::kClient);
  Panel1->aligned()->AddAligned(Label1, Align::kBottom, kLabelHeight);
  Panel1->aligned()->AddAligned(Trigger, Align::kClient);
  Panel3->aligned()->AddAligned(Label3, Align::kBottom, kLabelHeight);
  Panel3->aligned()->AddAligned(Zoom, Align::kClient);
  Panel5->aligned()->AddAligned(RichEdit1, Align::kClient);
}

void TForm1::SetUpTabOrder() {
  // The keyboard walks: scroll bar, Trigger, Zoom, code listing, player, program text.
  QWidget::setTabOrder(ScrollBar1, Trigger);
  QWidget::setTabOrder(Trigger, Zoom);
  QWidget::setTabOrder(Zoom, Memo2);
  QWidget::setTabOrder(Memo2, MediaPlayer1);
  QWidget::setTabOrder(MediaPlayer1, RichEdit1);
  ScrollBar1->setFocus();
}

void TForm1::ConnectEvents() {
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { Guard([this] { Button1Click(); }); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { Guard([this] { Button2Click(); }); });
  connect(Trigger, &QSlider::valueChanged, this, [this] { Guard([this] { TriggerChange(); }); });
  connect(Zoom, &QSlider::valueChanged, this, [this] { Guard([this] { TriggerChange(); }); });
  // A failed click handler also skips the pressed button's own action.
  MediaPlayer1->SetOnClick([this](MediaPlayer&, MediaPlayer::Button, bool& do_default) {
    if (!Guard([this] { MediaPlayer1Click(); })) do_default = false;
  });
  ScrollBar1->SetOnScroll([this](TScrollCode, int& scroll_pos) {
    Guard([this, scroll_pos] { ScrollBar1Scroll(scroll_pos); });
  });
}

bool TForm1::Guard(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    boxes_.ShowError(QString::fromUtf8(error.what()));
    return false;
  }
}

QStringList TForm1::Memo2Lines() const { return Memo2->toPlainText().split(QLatin1Char('\n')); }

void TForm1::SetMemo2Lines(const std::vector<std::string>& lines) {
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) text.append(QString::fromStdString(line));
  Memo2->setPlainText(text.join(QLatin1Char('\n')));
}

void TForm1::FormCreate() {
  setWindowTitle(windowTitle() + QStringLiteral(" ") + QStringLiteral("Version 13.04.2005"));
  AnalyseState.table = kCodeTable;
  LoadTokenFile(TokenFilePath(QStringLiteral("code.csv")), Tokens, AnalyseState.table);
  AnalyseState.table = kAlphaTable;
  LoadTokenFile(TokenFilePath(QStringLiteral("Alpha.csv")), Tokens, AnalyseState.table);
  SpeedButton3->setEnabled(false);
}

}  // namespace taperix::ui
