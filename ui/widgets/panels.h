// Plain container controls of the window: the bevelled panel and the tool bar.
#ifndef TAPERIX_UI_WIDGETS_PANELS_H_
#define TAPERIX_UI_WIDGETS_PANELS_H_

#include <QFrame>
#include <QString>

#include "ui/widgets/align_layout.h"

namespace taperix::ui {

// A panel with a raised 1-pixel bevel; its children are placed by edge alignment inside it. Views
// that sit on a panel derive from it.
class Panel : public QFrame {
  Q_OBJECT

 public:
  Panel(const QString& name, QWidget* parent);

  AlignLayout* aligned() const { return layout_; }

 private:
  AlignLayout* layout_;
};

// The tool bar: its buttons sit at fixed places.
class ToolBar : public QFrame {
  Q_OBJECT

 public:
  ToolBar(const QString& name, QWidget* parent);
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_PANELS_H_
