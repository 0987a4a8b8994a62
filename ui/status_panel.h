// What each panel of the window's status bar shows, from the left.
#ifndef TAPERIX_UI_STATUS_PANEL_H_
#define TAPERIX_UI_STATUS_PANEL_H_

namespace taperix::ui {

enum class StatusPanel {
  kChannels,      // the Open command: "Kanäle: 1"
  kSampleRate,    // the Open command: "Abtastrate: 11025"
  kSampleSize,    // the Open command: "Abtastgröße: 8"
  kTrigger,       // the track bars: "Trigger : 30"
  kZoom,          // the track bars: "Zoom : 2x"
  kSelection,     // the selected byte's time, and what Import and Scan are doing
  kTriggerStart,  // the Analyse command: "TriggerStartPos : 1148"
};

// The panel's index in the status bar.
constexpr int PanelIndex(StatusPanel panel) { return static_cast<int>(panel); }

}  // namespace taperix::ui

#endif  // TAPERIX_UI_STATUS_PANEL_H_
