/*
 * Offers the channels as a list whose entry positions Selected translates, so the order in
 * addItems and the case numbers must change together.
 */
#include "ui/channel_choice_box.h"

namespace taperix::ui {

ChannelChoiceBox::ChannelChoiceBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("channel_choice"));
  addItems({QStringLiteral("auto"), QStringLiteral("links"), QStringLiteral("rechts"),
            QStringLiteral("Mischung")});
  setToolTip(QStringLiteral("Kanal"));
  setFocusPolicy(Qt::NoFocus);
  hide();
}

audio::ChannelChoice ChannelChoiceBox::Selected() const {
  switch (currentIndex()) {
    case 1:
      return audio::ChannelChoice::Left();
    case 2:
      return audio::ChannelChoice::Right();
    case 3:
      return audio::ChannelChoice::Mix();
    // Entry 0, and also -1 when nothing is selected.
    default:
      return audio::ChannelChoice::Auto();
  }
}

// Hiding keeps the picked entry, so Selected still returns it.
void ChannelChoiceBox::OfferFor(int channels) { setVisible(channels > 1); }

}  // namespace taperix::ui
