// Edge alignment of child controls: each control sticks to one edge of what is left of its
// parent's client area, in the order the controls were added, and one control may fill the rest.
//
// Controls aligned to the top or bottom keep their height and take the whole remaining width;
// controls aligned left or right keep their width and take the whole remaining height; the
// client-aligned control gets what is left. So when the parent grows, only client-aligned
// controls grow, and a splitter changes a window's division by changing one control's extent.
#ifndef TAPERIX_UI_WIDGETS_ALIGN_LAYOUT_H_
#define TAPERIX_UI_WIDGETS_ALIGN_LAYOUT_H_

#include <QLayout>
#include <QList>
#include <QRect>
#include <span>
#include <vector>

namespace taperix::ui {

enum class Align { kTop, kBottom, kLeft, kRight, kClient };

struct AlignedExtent {
  Align align = Align::kClient;
  int extent = 0;  // height for top and bottom, width for left and right; unused for client
};

// The bounds of each control, in order. Controls are placed in the order given, each against
// the space the ones before it left; extents that do not fit are cut, never made negative.
std::vector<QRect> ArrangeAligned(const QRect& client, std::span<const AlignedExtent> controls);

// A QLayout that applies ArrangeAligned to its widgets, inside the parent's contents rectangle
// (a frame's bevel is left out).
class AlignLayout final : public QLayout {
  Q_OBJECT

 public:
  explicit AlignLayout(QWidget* parent);
  ~AlignLayout() override;

  // Adds a widget aligned to an edge with its extent (height for top and bottom, width for left
  // and right), or filling what is left.
  void AddAligned(QWidget* widget, Align align, int extent = 0);

  // Changes the kept extent of a widget added with an edge alignment.
  void SetExtent(QWidget* widget, int extent);
  int Extent(const QWidget* widget) const;

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Entry {
    QLayoutItem* item;
    AlignedExtent placement;
  };
  int IndexOf(const QWidget* widget) const;

  QList<Entry> entries_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_ALIGN_LAYOUT_H_
