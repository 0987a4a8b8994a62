// The waveform view: the scope with the trigger lines, the trace of the recording the document
// holds, the marks of its bytes (not-ok ones red, repaired ones amber, the selected one blue with
// its bit ticks), and the two track bars, trigger on the left and zoom on the right. The scroll
// bar below it, which sits at the window's edge, says where the trace starts.
//
// It draws from the document's signals: a recording in the form it reads from its second sample
// on (one that was rejected leaves the last drawing), a new current program or selection with its
// marks. A byte selected in the listing scrolls the view to it; a click on the trace selects the
// byte drawn there.
#ifndef TAPERIX_UI_VIEWS_WAVEFORM_VIEW_H_
#define TAPERIX_UI_VIEWS_WAVEFORM_VIEW_H_

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "ui/byte_geometry.h"
#include "ui/document.h"
#include "ui/widgets/panels.h"

class QLabel;
class QSlider;

namespace taperix::ui {

class ScrollBar;
class WaveImage;

class WaveformView final : public Panel {
  Q_OBJECT

 public:
  // scroll must outlive the view.
  WaveformView(Document& document, ScrollBar& scroll, QWidget* parent);

  // The trigger track bar's level, which Analyse decodes with.
  int trigger_level() const;
  // Where the last drawing started (a data index).
  std::int64_t ViewStart() const { return view_start_; }
  // The selected byte's samples in the view, if any.
  std::optional<ByteSpan> SelectedByte() const;
  // A click at column x of the trace: the byte drawn there, if any, becomes the selection.
  void SelectByteAtColumn(int x);

  // The track bars, for the window's tab order.
  QSlider* trigger_slider() const { return trigger_slider_; }
  QSlider* zoom_slider() const { return zoom_slider_; }

 signals:
  // The track bars' settings were applied (moved, or a recording was shown).
  void settingsApplied(int trigger, int zoom);
  // Work started by an event of the view's own failed with message.
  void failed(const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void LayOutControls();
  // Runs the work of an event of the view's own; errors go to failed().
  void Guarded(const std::function<void()>& work);

  // A recording in the form the view reads: the scroll range, then the drawing from its start.
  void ShowRecording();
  void ShowSelection(SelectedFrom from);
  // The track bars moved: settingsApplied, and the view is drawn from the second sample.
  void ApplyViewSettings();
  // The empty scope, then the samples from scroll_pos on, then the marks.
  void DrawScope();
  void DrawWaveform(int scroll_pos);
  void DrawByteMarks();

  Document& document_;
  ScrollBar& scroll_;
  Panel* trigger_panel_ = nullptr;
  Panel* zoom_panel_ = nullptr;
  WaveImage* waveform_ = nullptr;
  QSlider* trigger_slider_ = nullptr;
  QLabel* trigger_label_ = nullptr;
  QSlider* zoom_slider_ = nullptr;
  QLabel* zoom_label_ = nullptr;
  std::int64_t view_start_ = 1;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_VIEWS_WAVEFORM_VIEW_H_
