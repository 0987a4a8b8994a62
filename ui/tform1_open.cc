// The Open command. Owner: the VIEW helper; this body only lets the program link.
#include "ui/tform1.h"

namespace taperix::ui {

void TForm1::Button1Click() {}

}  // namespace taperix::ui
