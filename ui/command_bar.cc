/*
 * Builds the tool bar and decides which of its buttons can be pressed. The constructor places the
 * children, gives them pictures, hints and shortcuts, fills the input list and then connects three
 * sources of change: the audio devices, the document and the job runner. Their signals lead to
 * FillInputs, UpdateAddTake and UpdateTapeStation, which read the current state afresh instead of
 * tracking changes. inputs_ and missing_input_ are set only by FillInputs, and SelectedInput
 * depends on inputs_ matching the entries of input_choice_.
 */
#include "ui/command_bar.h"

#include <QComboBox>
#include <QKeySequence>
#include <QMediaDevices>
#include <QStyle>
#include <QToolButton>

#include "ui/channel_choice_box.h"
#include "ui/live_input.h"
#include "ui/pictures.h"
#include "ui/widgets/media_player.h"

namespace taperix::ui {

namespace {

QToolButton* MakeToolButton(const QString& name, const QRect& bounds, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setGeometry(bounds);
  // Tool buttons never take the keyboard focus.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Gives button its shortcut and a tool-tip of its hint and that shortcut.
void SetHintAndShortcut(QToolButton* button, const QString& hint, const QKeySequence& shortcut) {
  // Qt ignores the shortcut of a disabled button, so the enabled states set below also switch the
  // keys.
  button->setShortcut(shortcut);
  button->setToolTip(HintWithShortcut(hint, shortcut));
}

}  // namespace

QString HintWithShortcut(const QString& hint, const QKeySequence& shortcut) {
  return hint + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
         QStringLiteral(")");
}

// Bounds are fixed pixels that follow from the neighbours: the Analyse button at 46 with width 27
// ends at 73, where the player begins. Widening one child means moving those to its right.
CommandBar::CommandBar(const Document& document, const JobRunner& jobs, QWidget* parent)
    : ToolBar(QStringLiteral("tool_bar"), parent),
      document_(document),
      jobs_(jobs),
      blank_button_(MakeToolButton(QStringLiteral("blank_button"), QRect(0, 2, 23, 22), this)),
      open_button_(MakeToolButton(QStringLiteral("open_button"), QRect(23, 2, 23, 22), this)),
      analyse_button_(MakeToolButton(QStringLiteral("analyse_button"), QRect(46, 2, 27, 22), this)),
      // Right of the Analyse button.
      player_(new MediaPlayer(this)),
      // Right of the player: Import with its channel choice, Scan, another take, Save.
      import_button_(MakeToolButton(QStringLiteral("import_button"), QRect(132, 2, 23, 22), this)),
      channel_choice_(new ChannelChoiceBox(this)),
      scan_button_(MakeToolButton(QStringLiteral("scan_button"), QRect(233, 2, 23, 22), this)),
      add_take_button_(
          MakeToolButton(QStringLiteral("add_take_button"), QRect(258, 2, 23, 22), this)),
      save_button_(MakeToolButton(QStringLiteral("save_button"), QRect(283, 2, 23, 22), this)),
      // The tape station.
      record_button_(MakeToolButton(QStringLiteral("record_button"), QRect(310, 2, 23, 22), this)),
      stop_record_button_(
          MakeToolButton(QStringLiteral("stop_record_button"), QRect(333, 2, 23, 22), this)),
      input_choice_(new QComboBox(this)),
      save_take_button_(
          MakeToolButton(QStringLiteral("save_take_button"), QRect(478, 2, 23, 22), this)),
      load_button_(MakeToolButton(QStringLiteral("load_button"), QRect(501, 2, 23, 22), this)) {
  open_button_->setIcon(OpenPicture());
  open_button_->setIconSize(kOpenPictureSize);
  SetHintAndShortcut(open_button_, QStringLiteral("Open Casio-Wave"),
                     QKeySequence(Qt::CTRL | Qt::Key_O));
  analyse_button_->setIcon(AnalysePicture());
  analyse_button_->setIconSize(kAnalysePictureSize);
  SetHintAndShortcut(analyse_button_, QStringLiteral("Analyse"), QKeySequence(Qt::Key_F5));

  player_->setObjectName(QStringLiteral("player"));
  player_->setGeometry(73, 2, 57, 22);
  player_->setFocusPolicy(Qt::StrongFocus);

  import_button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  SetHintAndShortcut(import_button_, QStringLiteral("Aufnahme beliebigen Formats öffnen"),
                     QKeySequence(Qt::CTRL | Qt::Key_I));
  channel_choice_->setGeometry(155, 2, 76, 22);
  scan_button_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  SetHintAndShortcut(scan_button_, QStringLiteral("Band durchsuchen"), QKeySequence(Qt::Key_F6));
  add_take_button_->setIcon(AddTakePicture());
  add_take_button_->setIconSize(kAddTakePictureSize);
  SetHintAndShortcut(add_take_button_, QStringLiteral("Weitere Aufnahme hinzufügen …"),
                     QKeySequence(Qt::SHIFT | Qt::Key_F6));
  // Set by hand, since UpdateAddTake first runs on a signal.
  add_take_button_->setEnabled(false);
  save_button_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  SetHintAndShortcut(save_button_, QStringLiteral("Als Aufnahme speichern"),
                     QKeySequence(Qt::CTRL | Qt::Key_S));

  record_button_->setIcon(RecordPicture());
  SetHintAndShortcut(record_button_, QStringLiteral("Aufnehmen"), QKeySequence(Qt::Key_F9));
  stop_record_button_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  SetHintAndShortcut(stop_record_button_, QStringLiteral("Aufnahme beenden"),
                     QKeySequence(Qt::SHIFT | Qt::Key_F9));
  input_choice_->setObjectName(QStringLiteral("input_choice"));
  input_choice_->setGeometry(356, 2, 120, 22);
  input_choice_->setFocusPolicy(Qt::NoFocus);
  save_take_button_->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
  SetHintAndShortcut(save_take_button_, QStringLiteral("Aufnahme speichern"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  load_button_->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  SetHintAndShortcut(load_button_, QStringLiteral("In den Rechner laden"),
                     QKeySequence(Qt::CTRL | Qt::Key_L));
  // Comes after the shortcuts are set, because the tool-tip of record_button_ is built from its
  // shortcut; it also gives the tape station its first enabled states.
  FillInputs();
  // The signal needs a living QMediaDevices object; as a child of the bar it lasts as long as the
  // bar.
  auto* devices = new QMediaDevices(this);
  connect(devices, &QMediaDevices::audioInputsChanged, this, [this] {
    // Refilling clears the selection, so the list is left alone while a take is recorded.
    if (!document_.recording_live()) FillInputs();
  });

  connect(&document_, &Document::programsChanged, this, [this] { UpdateAddTake(); });
  connect(&document_, &Document::liveChanged, this, [this] { UpdateTapeStation(); });
  // The two updates ask jobs_.Running() rather than use running, so they need it to have its new
  // value when the signal is sent.
  connect(&jobs_, &JobRunner::runningChanged, this, [this](bool running) {
    scan_button_->setEnabled(!running);
    import_button_->setEnabled(!running);
    UpdateAddTake();
    UpdateTapeStation();
  });
}

void CommandBar::FillInputs() {
  inputs_ = LiveInput::Devices();
  missing_input_ = inputs_.isEmpty() ? LiveInput::MissingInputReason() : QString();
  // Clearing drops the user's pick; the first entry added becomes the current one.
  input_choice_->clear();
  for (const QAudioDevice& device : inputs_) {
    input_choice_->addItem(device.description());
    // The box is only 120 pixels wide, so a long name may be cut; the tool-tip shows it whole.
    input_choice_->setItemData(input_choice_->count() - 1, device.description(), Qt::ToolTipRole);
  }
  if (inputs_.isEmpty()) {
    // A placeholder with no device behind it: the box holds one entry while inputs_ is empty.
    input_choice_->addItem(QStringLiteral("Kein Aufnahmegerät"));
    input_choice_->setToolTip(missing_input_);
    record_button_->setToolTip(missing_input_);
  } else {
    input_choice_->setToolTip(QStringLiteral("Aufnehmen von"));
    // Puts back the hint that a missing input may have replaced.
    record_button_->setToolTip(
        HintWithShortcut(QStringLiteral("Aufnehmen"), record_button_->shortcut()));
  }
  UpdateTapeStation();
}

QAudioDevice CommandBar::SelectedInput() const {
  const int index = input_choice_->currentIndex();
  // The placeholder gives index 0 with inputs_ empty, and an empty box gives -1; both yield a null
  // device.
  if (index < 0 || index >= inputs_.size()) return QAudioDevice();
  return inputs_[index];
}

void CommandBar::UpdateTapeStation() {
  const bool live = document_.recording_live();
  const bool idle = !jobs_.Running() && !live;
  record_button_->setEnabled(idle && !inputs_.isEmpty());
  // Jobs play no part here: the input for the next take can be picked while one runs.
  input_choice_->setEnabled(!live && !inputs_.isEmpty());
  stop_record_button_->setEnabled(live);
  save_take_button_->setEnabled(idle && document_.recording_is_take());
  // A running job does not disable Open; only a live recording does.
  open_button_->setEnabled(!live);
}

void CommandBar::UpdateAddTake() {
  // The same condition as Commands::CanAddTake, which tests it again when the command is run.
  add_take_button_->setEnabled(!jobs_.Running() && document_.AcceptsAnotherTake());
}

}  // namespace taperix::ui
