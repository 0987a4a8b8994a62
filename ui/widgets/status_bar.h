// The window's status bar: seven text panels of 100 pixels each, numbered from 0 at the left; the
// last one runs on to the right edge.
#ifndef TAPERIX_UI_WIDGETS_STATUS_BAR_H_
#define TAPERIX_UI_WIDGETS_STATUS_BAR_H_

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

class QSizeGrip;

namespace taperix::ui {

// The font for text in a panel width pixels wide: font itself, or, for a text too wide for it, the
// same font half a point smaller at a time, down to 6 points, so that numbers stay readable in
// the narrow panels whatever the desktop's font.
QFont FittingFont(const QFont& font, const QString& text, int width);

class StatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 7;
  static constexpr int kPanelWidth = 100;

  explicit StatusBar(QWidget* parent = nullptr);

  // A panel keeps its text until it is written again; nothing clears the panels.
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;

  // Where panel lies in the bar (the gap to the next one not included).
  QRect PanelRect(int panel) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::array<QString, kPanelCount> texts_;
  QSizeGrip* size_grip_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_STATUS_BAR_H_
