/*
 * Plays the program's recording to the calculator and keeps the controls in step with the
 * playback. Play encodes at the level in the box, hands the samples to output_ and switches the
 * controls to playing. From then on the signals of output_ lead: progress moves the bar, finished
 * switches the controls back and names the outcome. Stop and closing the dialog only ask output_
 * to stop. ShowPlaying is the one place that enables and disables the controls.
 */
#include "ui/calculator_load_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "encoder/program_encoder.h"
#include "ui/widgets/audio_device.h"

namespace taperix::ui {

namespace {

constexpr int kRecordingRate = 11025;  // the encoder's

}  // namespace

QString CalculatorLoadGuide() {
  return QStringLiteral(
      "Vorher: den Tonausgang des Computers mit dem Eingang der Kassetten-Schnittstelle des "
      "Rechners (FA-1 oder FA-2) verbinden und den Rechner zum Laden bereit machen, dann "
      "„Abspielen“ drücken.\n"
      "Die Unterlagen, aus denen Taperix schöpft, nennen die Taste LOAD des Rechners, sagen aber "
      "nicht, welche Tasten vor dem Laden in welcher Reihenfolge zu drücken sind. Das steht in "
      "der Anleitung des Rechners und der Schnittstelle.");
}

// The range named here is the one the constructor gives level_box_; change both together.
QString CalculatorLoadLevelHelp() {
  return QStringLiteral(
      "Pegel: der des Encoders (1 bis 127, üblich 100); die Lautstärke des Computers wirkt "
      "zusätzlich. Allgemein gilt für Kassetten-Schnittstellen (nicht aus den Unterlagen dieser "
      "Rechner): Ein zu leises Signal erkennt die Schnittstelle nicht sicher, das Laden beginnt "
      "nicht oder bricht mit einem Fehler ab. Ein zu lautes Signal wird verzerrt, die Töne "
      "verlieren ihre Form und Bits werden falsch gelesen. Mit mittlerer Lautstärke beginnen und "
      "in Schritten ändern.");
}

CalculatorLoadDialog::CalculatorLoadDialog(Encoder encode, QWidget* parent)
    : QDialog(parent),
      encode_(std::move(encode)),
      level_box_(new QSpinBox(this)),
      play_button_(new QPushButton(QStringLiteral("Abspielen"), this)),
      stop_button_(new QPushButton(QStringLiteral("Stopp"), this)),
      progress_bar_(new QProgressBar(this)),
      state_label_(new QLabel(this)) {
  setObjectName(QStringLiteral("calculator_load_dialog"));
  setWindowTitle(QStringLiteral("In den Rechner laden"));

  auto* guide = new QLabel(CalculatorLoadGuide(), this);
  guide->setObjectName(QStringLiteral("load_guide"));
  guide->setWordWrap(true);
  level_box_->setObjectName(QStringLiteral("load_level"));
  // Starts at 1 because the encoder takes only levels above 0.
  level_box_->setRange(1, 127);
  // The box holds whole numbers, so the encoder's default level is rounded.
  level_box_->setValue(static_cast<int>(std::lround(encoder::EncodeOptions{}.level)));
  auto* help = new QLabel(CalculatorLoadLevelHelp(), this);
  help->setObjectName(QStringLiteral("load_help"));
  help->setWordWrap(true);
  play_button_->setObjectName(QStringLiteral("load_play_button"));
  stop_button_->setObjectName(QStringLiteral("load_stop_button"));
  progress_bar_->setObjectName(QStringLiteral("load_progress"));
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  state_label_->setObjectName(QStringLiteral("load_state"));
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

  auto* level_row = new QHBoxLayout;
  level_row->addWidget(new QLabel(QStringLiteral("Pegel:"), this));
  level_row->addWidget(level_box_);
  level_row->addStretch();
  auto* play_row = new QHBoxLayout;
  play_row->addWidget(play_button_);
  play_row->addWidget(stop_button_);
  play_row->addWidget(progress_bar_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(guide);
  layout->addLayout(level_row);
  layout->addWidget(help);
  layout->addLayout(play_row);
  layout->addWidget(state_label_);
  layout->addWidget(close);
  setMinimumWidth(460);

  connect(play_button_, &QPushButton::clicked, this, &CalculatorLoadDialog::Play);
  connect(stop_button_, &QPushButton::clicked, &output_, &SoundOutput::Stop);
  // The Close button has the reject role, so pressing it emits rejected; reject then ends in
  // QDialog::finished, which the next connection uses to silence the sound.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(this, &QDialog::finished, &output_, &SoundOutput::Stop);
  connect(&output_, &SoundOutput::progress, this, [this](double fraction) {
    // Whole percent: a fraction of 0.256 shows as 26.
    progress_bar_->setValue(static_cast<int>(std::lround(100 * fraction)));
  });
  // Only here do the controls go back once playback has begun, whether it was stopped or ran to
  // its end.
  connect(&output_, &SoundOutput::finished, this, [this](bool stopped) {
    ShowPlaying(false);
    state_label_->setText(stopped ? QStringLiteral("Abgebrochen")
                                  : QStringLiteral("Ganz abgespielt"));
  });
  ShowPlaying(false);
}

void CalculatorLoadDialog::Play() {
  // Encoded afresh at each press, so the level now in the box counts.
  const std::vector<std::uint8_t> samples = encode_(level_box_->value());
  try {
    output_.Play(samples, kRecordingRate);
  } catch (const MediaPlayerError& error) {
    // Without a sound output the dialog still says what it would do; the rest stays usable.
    state_label_->setText(QString::fromUtf8(error.what()));
    // ShowPlaying(true) is not reached, so Play stays enabled and a new press can try again.
    return;
  }
  ShowPlaying(true);
  state_label_->setText(QStringLiteral("Wird abgespielt …"));
}

// The level is locked while playing because the samples are already encoded and a change would not
// be heard.
void CalculatorLoadDialog::ShowPlaying(bool playing) {
  play_button_->setEnabled(!playing);
  stop_button_->setEnabled(playing);
  level_box_->setEnabled(!playing);
}

}  // namespace taperix::ui
