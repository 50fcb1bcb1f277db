#pragma once
// The desktop side of uikit/file_picking.h.
#include <memory>

#include "uikit/file_picking.h"

class QWidget;

namespace uikit {

// The desktop backend: the system's open-file dialog for both (there is no camera here;
// a camera pick fails).
std::unique_ptr<FilePickerBackend> desktopFilePicker(QWidget* dialogParent = nullptr);

}  // namespace uikit
