// The channel choice next to the Import button: auto, left, right or the mix of both. It is shown
// only for a recording of several channels; Import and Scan read it.
#ifndef TAPERIX_UI_CHANNEL_CHOICE_BOX_H_
#define TAPERIX_UI_CHANNEL_CHOICE_BOX_H_

#include <QComboBox>

#include "audio/channel_choice.h"

namespace taperix::ui {

class ChannelChoiceBox final : public QComboBox {
  Q_OBJECT

 public:
  explicit ChannelChoiceBox(QWidget* parent);

  // The user's choice (auto unless one was picked).
  audio::ChannelChoice Selected() const;
  // Offers the choice for a recording of that many channels: shown for more than one.
  void OfferFor(int channels);
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_CHANNEL_CHOICE_BOX_H_
