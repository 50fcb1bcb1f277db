#pragma once
// The notes' entry point: their repository and the routes of the list, the details and the form.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/message_routes.h"
#include "core/startup/app_services.h"
#include "uikit/file_picking.h"

#include <functional>
#include <memory>

namespace messages {

void registerNotesArea(core::AreaRegistry& registry, const core::AppServices& services);

// Where the note form picks its file: the desktop's dialogs unless a maker is set (tests set the
// kit's fake picker); an empty maker restores the dialogs.
void useNoteFilePicker(std::function<std::unique_ptr<uikit::FilePickerBackend>()> make);

namespace routes {
inline const auto noteEntry = core::routeHandle<core::PermissionArgs>("note_entry", core::parsePermissionRequired);
inline const auto noteDetails = core::routeHandle<core::IdPermissionArgs>("note_details", core::parseIdPermission);
inline const auto noteEntryForm = core::routeHandle<core::NoteEntryFormArgs>("note_entry_form", core::parseNoteEntryForm);
}  // namespace routes

}  // namespace messages
