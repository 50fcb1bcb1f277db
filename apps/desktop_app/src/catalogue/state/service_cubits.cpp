/*
 * Checks the typed texts of a service and drives the state behind the service list, one service's
 * details and the entry form. Repository answers are turned into state: each step copies the
 * current state, changes the copy and emits it, and the copy is taken anew after a repository call
 * so that changes emitted in between are not overwritten. The list follows a watch, while the
 * details are read once per load. A save runs in two stages: saveService settles which picture the
 * row will name, storing a new one first, and writeService then writes the row and removes the
 * picture file left without a row.
 */
#include "catalogue/state/service_cubits.h"

#include "core/attachments/attachment_store_step.h"
#include "core/foundation/future_steps.h"
#include "uikit/dates.h"
#include "uikit/file_picking.h"
#include "uikit/number_format.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace catalogue {
namespace {

const QString kNameRequired = QStringLiteral("Service name is required");
const QString kCodeRequired = QStringLiteral("Service code is required");
const QString kCostRequired = QStringLiteral("Cost is required");
const QString kChargeRequired = QStringLiteral("Charge is required");
const QString kInvalidAmount = QStringLiteral("Invalid amount");
const QString kCostNegative = QStringLiteral("Cost cannot be negative");
const QString kChargeNegative = QStringLiteral("Charge cannot be negative");

// The order decides which message wins: blank text reads as missing, not as an invalid amount, and
// the sign is looked at only once the text has parsed. A parsed -5 gives the negative message,
// while 0 is accepted.
std::optional<QString> amountProblem(const QString& value, const QString& required, const QString& negative) {
    if (value.trimmed().isEmpty()) return required;
    const std::optional<double> amount = uikit::parseAmountText(value, 2);
    if (!amount) return kInvalidAmount;
    if (*amount < 0) return negative;
    return std::nullopt;
}

}  // namespace

std::optional<QString> serviceNameProblem(const QString& value) {
    return value.trimmed().isEmpty() ? std::optional(kNameRequired) : std::nullopt;
}
std::optional<QString> serviceCodeProblem(const QString& value) {
    return value.trimmed().isEmpty() ? std::optional(kCodeRequired) : std::nullopt;
}
std::optional<QString> serviceCostProblem(const QString& value) {
    return amountProblem(value, kCostRequired, kCostNegative);
}
std::optional<QString> serviceChargeProblem(const QString& value) {
    return amountProblem(value, kChargeRequired, kChargeNegative);
}

// ---------------------------------------------------------------- list

ServiceListCubit::ServiceListCubit(ServiceRepository& repository, QString businessId, bool canDelete,
                                   QObject* parent)
    : UnitWriteCubit<ServiceListState>(ServiceListState{}, parent),
      repository_(repository),
      canDelete_(canDelete) {
    // The subscription is held as a member because its callbacks work on this object. Each
    // delivered list replaces the items as a whole.
    watch_ = repository_.watchServices(businessId, replacing(&ServiceListState::items),
                                       [this](const QString& error) { failWatch(error); });
}

ServiceListCubit::~ServiceListCubit() { close(); }

// The text is matched anywhere in the name, ignoring case but not trimmed: "wash" finds "Car
// Wash", while "wash " with a trailing space does not. An empty text ends the search and drops the
// matches, so shown() falls back to all items.
void ServiceListCubit::search(const QString& text) {
    ServiceListState s = state();
    s.isSearching = !text.isEmpty();
    emitState(s);
    s.searchResults.clear();
    const QString needle = text.toLower();
    if (s.isSearching)
        for (const Service& service : s.items)
            if (service.name.toLower().contains(needle)) s.searchResults.append(service);
    emitState(s);
}

// The delete is handed over as a call, not as a result, so the repository is not touched until
// deleteIfAllowed runs it. The service's name goes into the success text beforehand, while the
// record is still at hand.
void ServiceListCubit::deleteItem(const Service& service) {
    deleteIfAllowed(
        canDelete_, [&] { return repository_.deleteService(service.id); }, service.name + kServiceDeletedSuffix);
}

// ---------------------------------------------------------------- details

ServiceDetailsCubit::ServiceDetailsCubit(ServiceRepository& repository, const QString& id, bool canDelete,
                                         QObject* parent)
    : core::Cubit<ServiceDetailsState>(ServiceDetailsState{}, parent),
      repository_(repository),
      canDelete_(canDelete) {
    loadService(id);
}

// A failed read changes only the status and the message, so a service loaded earlier stays in the
// state.
void ServiceDetailsCubit::loadService(const QString& id) {
    ServiceDetailsState s = state();
    s.status = ServiceDetailsStatus::loading;
    emitState(s);
    const auto read = repository_.readService(id);
    s = state();
    if (read) {
        s.status = ServiceDetailsStatus::success;
        s.service = read.value();
    } else {
        s.status = ServiceDetailsStatus::failure;
        s.message = read.failureText();
    }
    emitState(s);
}

void ServiceDetailsCubit::deleteCurrentService() {
    // A copy, so the id used for the delete below does not depend on the states emitted before it.
    const std::optional<Service> service = state().service;
    // Without a loaded service there is nothing to delete, and during a load or a delete under way
    // the request is dropped without a message.
    if (!service || state().status == ServiceDetailsStatus::loading) return;
    ServiceDetailsState s = state();
    if (!canDelete_) {
        emitState(uikit::withStatus(s, ServiceDetailsStatus::failure, uikit::tr2(kNoDeleteAccess)));
        return;
    }
    s.status = ServiceDetailsStatus::loading;
    emitState(s);
    const std::optional<QString> failure = repository_.deleteService(service->id).failureOrNone();
    s = state();
    // A finished delete ends in the same success status as a finished load, and the deleted
    // service stays in the state. A refusal, such as a service still used in vouchers, arrives
    // here as the failure text.
    s.status = failure ? ServiceDetailsStatus::failure : ServiceDetailsStatus::success;
    if (failure) s.message = *failure;
    emitState(s);
}

// ---------------------------------------------------------------- entry

ServiceEntryCubit::ServiceEntryCubit(ServiceRepository& repository, ServiceFiles files,
                                     std::optional<Service> service, QString userId, QString businessId,
                                     bool canWrite, Clock now, QObject* parent)
    : core::Cubit<ServiceEntryState>(ServiceEntryState{}, parent),
      repository_(repository),
      files_(std::move(files)),
      edited_(std::move(service)),
      userId_(std::move(userId)),
      businessId_(std::move(businessId)),
      canWrite_(canWrite),
      now_(now ? std::move(now) : systemClock()) {
    // A new service keeps the default state and an empty storedAttachment_. For an edited one the
    // form is filled from the record.
    if (!edited_) return;
    // Holds the attachment name the row has now, with none turned into empty. writeService
    // compares against it to decide which file can go after a save.
    storedAttachment_ = edited_->attachment.value_or(QString());
    ServiceEntryState s = state();
    s.name = edited_->name;
    s.code = edited_->code.value_or(QString());
    s.charge = edited_->charge;
    s.cost = edited_->cost;
    s.note = edited_->note;
    // saveService derives the earlier path by the same call and takes an equal path as "picture
    // unchanged", so the two must stay alike.
    s.imagePath = serviceImagePath(*edited_, files_.pathOf).value_or(QString());
    emitState(s);
}

// A member that is not set leaves its field alone, whereas one set to an empty text or 0
// overwrites it.
void ServiceEntryCubit::updateServiceFields(const ServiceFieldChange& change) {
    ServiceEntryState s = state();
    if (change.name) s.name = *change.name;
    if (change.code) s.code = *change.code;
    if (change.charge) s.charge = *change.charge;
    if (change.cost) s.cost = *change.cost;
    if (change.note) s.note = *change.note;
    emitState(s);
}

void ServiceEntryCubit::pickServiceImage() {
    ServiceEntryState s = state();
    s.message.clear();
    emitState(s);
    try {
        const QString path = files_.pickImage ? files_.pickImage() : QString();
        // The state is read again after the picker returns, so fields changed while it was open
        // are kept. When the picker throws instead, the current picture stays.
        s = state();
        s.imagePath = path;
        emitState(s);
    } catch (const uikit::PickException& error) {
        emitState(uikit::withStatus(state(), ServiceEntryStateStatus::failure, error.message()));
    }
}

// Changes the form only: the stored file and the row keep the picture until a save succeeds.
void ServiceEntryCubit::removeServiceImage() {
    ServiceEntryState s = state();
    s.imagePath.clear();
    emitState(s);
}

void ServiceEntryCubit::enableFormAutovalidate() {
    emitState(uikit::withMember(state(), &ServiceEntryState::validationMode, ServiceValidationMode::always));
}

void ServiceEntryCubit::fail(const QString& message) {
    emitState(uikit::withStatus(state(), ServiceEntryStateStatus::failure, message));
}

void ServiceEntryCubit::saveService(bool isUpdate) {
    // Blocks a second save while one runs, including while a picture is being stored. Every way
    // out must therefore end in failure or success, or the form could not be saved again.
    if (state().status == ServiceEntryStateStatus::loading) return;
    emitState(uikit::withStatus(state(), ServiceEntryStateStatus::loading));
    if (!canWrite_) return fail(uikit::tr2(kNoEditAccess));

    const QString previousPath = edited_ ? serviceImagePath(*edited_, files_.pathOf).value_or(QString()) : QString();
    const QString imagePath = state().imagePath;
    // Equal paths keep the row's attachment, which also covers a new service without a picture,
    // where both are empty. An emptied path writes an empty attachment, and any other path is a
    // new picture to store. The first two cases pass no just-stored file, so a failed write has
    // none to remove.
    if (imagePath == previousPath) return writeService(isUpdate, storedAttachment_, {});
    if (imagePath.isEmpty()) return writeService(isUpdate, QString(), {});
    // With no way to store the chosen picture the whole save fails, rather than writing a row
    // without it.
    if (!files_.storeAttachmentChange) return fail(uikit::tr2(core::FileRepository::kSaveFailure));
    // The new picture is stored beside the current one: the row must never name a file that is gone.
    core::storeAttachmentThen(this, files_.storeAttachmentChange, QString(), imagePath,
                              [this, isUpdate](const core::AttachmentChangeResult& stored) {
                                  // The row is written only after the picture is stored. The id is
                                  // passed twice: as the attachment the row will name, and as the
                                  // file to remove if that write fails.
                                  if (stored.failure) return fail(*stored.failure);
                                  writeService(isUpdate, stored.id, stored.id);
                              });
}

void ServiceEntryCubit::writeService(bool isUpdate, const QString& attachment, const QString& justStored) {
    // Read once, so a new record has the same creation and change time.
    const qint64 stamp = now_();
    // The edited record serves as the base so that its id, business and creation stamp survive.
    // This choice depends on edited_, while isUpdate only picks update or insert, so a caller must
    // keep the two in step.
    Service base = edited_ ? *edited_
                           : Service{.id = uikit::generateUuid(),
                                     .name = QString(),
                                     .code = std::nullopt,
                                     .charge = 0,
                                     .cost = 0,
                                     .note = QString(),
                                     .attachment = std::nullopt,
                                     .businessId = businessId_,
                                     .stamp = {.createdBy = userId_, .createdAt = stamp}};
    const ServiceEntryState& s = state();
    Service saved = base;
    saved.name = s.name;
    saved.code = s.code;
    saved.charge = s.charge;
    saved.cost = s.cost;
    saved.note = s.note;
    // No picture is written as an empty text, not as an unset value.
    saved.attachment = attachment;
    saved.stamp.updatedBy = userId_;
    saved.stamp.updatedAt = stamp;
    // Files are deleted only once this outcome is known. Going from picture A to B, a failure
    // removes B and the row keeps A, while a success removes A.
    const std::optional<QString> failure =
        (isUpdate ? repository_.updateService(saved) : repository_.insertService(saved)).failureOrNone();
    if (failure) {
        // The row still names the picture it had; the one stored for this save goes.
        if (!justStored.isEmpty() && files_.deleteAttachmentFile) files_.deleteAttachmentFile(justStored);
        return fail(*failure);
    }
    // The row names the new picture (or none): the one it named before is no longer needed.
    if (!storedAttachment_.isEmpty() && storedAttachment_ != attachment && files_.deleteAttachmentFile)
        files_.deleteAttachmentFile(storedAttachment_);
    // Moves on to the picture the row now names, so a later save does not try to delete the
    // earlier one again.
    storedAttachment_ = attachment;
    ServiceEntryState next = state();
    next.status = ServiceEntryStateStatus::success;
    next.message = QStringLiteral("Service ") + (isUpdate ? QStringLiteral("updated") : QStringLiteral("saved")) +
                   QStringLiteral(" successfully");
    emitState(next);
}

}  // namespace catalogue
