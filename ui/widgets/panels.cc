#include "ui/widgets/panels.h"

namespace taperix::ui {

Panel::Panel(const QString& name, QWidget* parent)
    : QFrame(parent), layout_(new AlignLayout(this)) {
  setObjectName(name);
  // The 1-pixel frame is the bevel; the layout places the children inside it.
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

ToolBar::ToolBar(const QString& name, QWidget* parent) : QFrame(parent) { setObjectName(name); }

}  // namespace taperix::ui
