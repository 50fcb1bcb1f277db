#pragma once
// The notes' entry point: their repository and the routes of the list, the details and the form.
#include "core/navigation/area_registry.h"
#include "messages/notes/data/note_models.h"
#include "core/startup/app_services.h"
#include "uikit/file_picking.h"

#include <functional>
#include <memory>

namespace messages {

void registerNotesArea(core::AreaRegistry& registry, const core::AppServices& services);

// Where the note form picks its file: the desktop's dialogs unless a maker is set (tests set the
// kit's fake picker); an empty maker restores the dialogs.
void useNoteFilePicker(std::function<std::unique_ptr<uikit::FilePickerBackend>()> make);

struct NoteEntryFormArgs {
    core::Ref<Note> entry;  // empty: a new note
    core::MenuPermission permission;
};
// "map required; entry: Note, optional; permission: required".
core::Parsed<NoteEntryFormArgs> parseNoteEntryForm(const core::RouteExtras& extras);

namespace routes {
inline const auto noteEntry = core::routeHandle<core::PermissionArgs>("note_entry", core::parsePermissionRequired);
inline const auto noteDetails = core::routeHandle<core::IdPermissionArgs>("note_details", core::parseIdPermission);
inline const auto noteEntryForm = core::routeHandle<NoteEntryFormArgs>("note_entry_form", parseNoteEntryForm);
}  // namespace routes

}  // namespace messages
