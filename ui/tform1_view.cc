// The waveform view's handlers. Owner: the VIEW helper; these bodies only let the program link.
#include "ui/tform1.h"

namespace taperix::ui {

void TForm1::ScrollBar1Scroll(int /*scroll_pos*/) {}

void TForm1::TriggerChange() {}

void TForm1::DrawScope() {}

}  // namespace taperix::ui
