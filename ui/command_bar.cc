#include "ui/command_bar.h"

#include <QKeySequence>
#include <QStyle>
#include <QToolButton>

#include "ui/channel_choice_box.h"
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
  button->setShortcut(shortcut);
  button->setToolTip(HintWithShortcut(hint, shortcut));
}

}  // namespace

QString HintWithShortcut(const QString& hint, const QKeySequence& shortcut) {
  return hint + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
         QStringLiteral(")");
}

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
      save_button_(MakeToolButton(QStringLiteral("save_button"), QRect(283, 2, 23, 22), this)) {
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
  add_take_button_->setEnabled(false);
  save_button_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  SetHintAndShortcut(save_button_, QStringLiteral("Als Aufnahme speichern"),
                     QKeySequence(Qt::CTRL | Qt::Key_S));

  connect(&document_, &Document::programsChanged, this, [this] { UpdateAddTake(); });
  connect(&jobs_, &JobRunner::runningChanged, this, [this](bool running) {
    scan_button_->setEnabled(!running);
    import_button_->setEnabled(!running);
    UpdateAddTake();
  });
}

void CommandBar::UpdateAddTake() {
  add_take_button_->setEnabled(!jobs_.Running() && document_.AcceptsAnotherTake());
}

}  // namespace taperix::ui
