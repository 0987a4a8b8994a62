#include "ui/session.h"

#include "ui/app_title.h"

namespace taperix::ui {

std::filesystem::path Session::recording_file() const { return ToPath(recording_path_); }

}  // namespace taperix::ui
