#include "messages/notes/ui/notes_area.h"

#include "messages/notes/ui/notes_declared_routes.h"
#include "messages/notes/data/note_repository.h"
#include "messages/notes/ui/note_pages.h"
#include "messages/ui/record_area.h"

#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "uikit/file_dialogs.h"

namespace messages {
namespace {

// A function-local static, so it exists from the first use on. It is returned by reference because
// useNoteFilePicker() assigns to it.
std::function<std::unique_ptr<uikit::FilePickerBackend>()>& notePicker() {
    static std::function<std::unique_ptr<uikit::FilePickerBackend>()> make;
    return make;
}

// Looked up at each pick, so a replaced factory already counts for the next pick of an open form.
std::unique_ptr<uikit::FilePickerBackend> pickerBackend() {
    return notePicker() ? notePicker()() : uikit::desktopFilePicker();
}

NoteFiles filesOf(core::Providers* p) {
    NoteFiles files;
    files.pickImage = [](uikit::PickSource source) { return uikit::FileRepository(pickerBackend()).pickImageFile(source); };
    files.pickAttachment = [] { return uikit::FileRepository(pickerBackend()).pickAttachmentFile(); };
    // Without a file store the two storing functions stay empty and so does the directory, while
    // picking still works. The callbacks keep a bare pointer, so the store must outlive them.
    if (p->has<core::FileRepository>()) {
        core::FileRepository* stored = &p->get<core::FileRepository>();
        // A PDF or PNG keeps its extension; a JPEG is stored under the bare id.
        files.storeAttachmentChange = [stored](const QString& oldName, const QString& path) {
            return stored->storeAttachmentChange(oldName, path, true);
        };
        files.deleteAttachmentFile = [stored](const QString& name) { return stored->deleteAttachmentFile(name); };
        files.attachmentsDirectory = stored->attachmentsDirectory();
    }
    return files;
}

QString attachmentsDirectoryOf(core::Providers* p) {
    // An empty directory stands for no file store.
    return p->has<core::FileRepository>() ? p->get<core::FileRepository>().attachmentsDirectory() : QString();
}

}  // namespace

core::Parsed<NoteEntryFormArgs> parseNoteEntryForm(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    NoteEntryFormArgs args;
    args.entry = in.optionalOr<core::Ref<Note>>("entry", {});
    args.permission = in.required<core::MenuPermission>("permission");
    return in.finish(args);
}

// An empty function brings the desktop dialogs back.
void useNoteFilePicker(std::function<std::unique_ptr<uikit::FilePickerBackend>()> make) {
    notePicker() = std::move(make);
}

void registerNotesArea(core::AreaRegistry& registry, const core::AppServices& services) {
    const RecordArea area = beginRecordArea<NoteRepository>(registry, services, noteRoutes());
    core::Providers* p = area.repositories;
    const auto who = area.session;

    registry.attach(routes::noteEntry, [p, who](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
        core::Navigator* navigator = &context.navigator;
        const core::MenuPermission permission = args.permission;
        NotePageActions actions;
        actions.openDetails = [navigator, permission](const QString& id) {
            navigator->push(QStringLiteral("note_details"),
                            core::RouteExtras::map({{QStringLiteral("entry"), id}, {QStringLiteral("permission"), permission}}));
        };
        actions.openEntry = [navigator, permission](const std::optional<Note>& note) {
            QMap<QString, std::any> extras{{QStringLiteral("permission"), permission}};
            if (note) extras.insert(QStringLiteral("entry"), core::Ref<Note>(std::make_shared<const Note>(*note)));
            navigator->push(QStringLiteral("note_entry_form"), core::RouteExtras::map(extras));
        };
        return new NoteListPage(std::make_unique<NoteListCubit>(p->get<NoteRepository>(), who().businessId), permission,
                                std::move(actions));
    });
    registry.attach(routes::noteDetails, [p](core::RouteContext&, const core::IdPermissionArgs& args) -> QWidget* {
        return new NoteDetailsPage(std::make_unique<NoteDetailsCubit>(p->get<NoteRepository>(), args.id),
                                   attachmentsDirectoryOf(p));
    });
    registry.attach(routes::noteEntryForm,
                    [p, who](core::RouteContext& context, const NoteEntryFormArgs& args) -> QWidget* {
                        const core::RouteSession s = who();
                        std::optional<Note> note;
                        if (args.entry) note = *args.entry;
                        core::Navigator* navigator = &context.navigator;
                        return new NoteEntryPage(std::make_unique<NoteEntryCubit>(s.businessId, filesOf(p), std::move(note),
                                                                                  p->get<NoteRepository>(), s.userId),
                                                 [navigator] { navigator->pop(); });
                    });
}

}  // namespace messages
