#pragma once
// The desktop side of uikit/file_picking.h.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "uikit/file_picking.h"

class QWidget;

namespace uikit {

// The desktop backend: the system's open-file dialog for the gallery and files, and the camera's
// picture (below) for the camera.
std::unique_ptr<FilePickerBackend> desktopFilePicker(QWidget* dialogParent = nullptr);

// Takes a picture with the camera and answers its file, nothing when none was taken. The
// application sets it once (the camera lives in uikit/camera); without it a camera pick fails.
using CameraPictureTaker = std::function<std::optional<QString>(QWidget* parent)>;
void setCameraPictureTaker(CameraPictureTaker taker);

}  // namespace uikit
