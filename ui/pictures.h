// The program's pictures: the application icon and the tool-button pictures.
#ifndef TAPERIX_UI_PICTURES_H_
#define TAPERIX_UI_PICTURES_H_

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace taperix::ui {

inline constexpr QSize kOpenPictureSize{18, 18};
inline constexpr QSize kAnalysePictureSize{24, 24};
inline constexpr QSize kAddTakePictureSize{18, 18};

// The drawing in the resource file at the given size (a null pixmap when it is missing).
QPixmap RenderPicture(const QString& resource, QSize size);

// The application icon, drawn for 16 and for 32 pixels.
QIcon ApplicationIcon();
// An open folder.
QIcon OpenPicture();
// A clipboard with an arrow.
QIcon AnalysePicture();
// A cassette with a plus: another take.
QIcon AddTakePicture();
// A red dot: record.
QIcon RecordPicture();

}  // namespace taperix::ui

#endif  // TAPERIX_UI_PICTURES_H_
