// What the views share in their look: the fixed-pitch font of the listing and the program list,
// and the pale green behind the text views.
#ifndef TAPERIX_UI_VIEWS_VIEW_STYLE_H_
#define TAPERIX_UI_VIEWS_VIEW_STYLE_H_

#include <QColor>
#include <QFont>

class QWidget;

namespace taperix::ui {

// The point size of every text in the window.
inline constexpr int kWindowPointSize = 8;

// Courier New where it is installed, else the desktop's fixed-pitch font (or, on platforms that
// name none, any installed one), at the window's size: the listing's columns must line up.
QFont ListingFont();

// The text views' background.
QColor MoneyGreen();

// Paints widget's text area (its Base role) in colour.
void SetBaseColour(QWidget* widget, const QColor& colour);

}  // namespace taperix::ui

#endif  // TAPERIX_UI_VIEWS_VIEW_STYLE_H_
