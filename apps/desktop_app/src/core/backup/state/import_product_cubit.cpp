/*
 * Finds the business's type, then runs the catalogue import on request and turns each outcome into
 * a state for the page. The state starts as loading and the lookup's answer moves it to initial.
 * startDataImport is refused until then, and again while an import runs. Both futures are
 * continued through whenFinished with this object as owner.
 */
#include "core/backup/state/import_product_cubit.h"

#include "core/backup/data/data_repo.h"
#include "core/network/connectivity_service.h"
#include "core/network/status_alert_of_failure.h"

#include "core/foundation/future_steps.h"

#include <QPointer>

namespace core {

// newType is a double optional: the outer one says whether to change the type, the inner one is
// the type itself. nullopt keeps the known type, while an engaged outer value holding an empty
// inner one records that the business has none.
ImportProductState ImportProductState::copyWith(DataImportStatus newStatus, std::optional<uikit::StatusAlert> newAlert,
                                                std::optional<std::optional<ImportBusinessType>> newType) const {
    ImportProductState next = *this;
    next.status = newStatus;
    if (newAlert) next.alert = *newAlert;
    if (newType) next.businessType = *newType;
    return next;
}

ImportProductCubit::ImportProductCubit(QString businessId, BusinessTypeLookup lookup, DataRepo& repo,
                                       ConnectivityService& connectivity, QString userId, QObject* parent)
    : Cubit(ImportProductState{}, parent),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      repo_(repo),
      connectivity_(connectivity) {
    // Without a lookup nothing moves the state out of loading, so startDataImport keeps returning
    // early.
    if (!lookup) return;
    whenFinished(this, lookup(businessId_, userId_), [this](QFuture<std::optional<ImportBusinessType>> done) {
        // Qt also marks a future that failed with an exception as canceled, so this test comes
        // before result(), which would rethrow.
        if (done.isCanceled() || done.resultCount() == 0) return;  // no answer: the page stays loading
        // The answer fills the outer optional even when it is empty, so "no type" is stored too.
        emitState(state().copyWith(DataImportStatus::initial, std::nullopt, done.result()));
    });
}

void ImportProductCubit::startDataImport() {
    if (state().status == DataImportStatus::loading) return;
    // Clearing the alert lets the page notice the next one, even when a retry fails with the same
    // text.
    emitState(state().copyWith(DataImportStatus::loading, uikit::StatusAlert::empty()));
    whenFinished(this, repo_.importData(businessId_, connectivity_.checkInternet()),
                 [this](QFuture<std::optional<QString>> done) {
                     try {
                         const std::optional<QString> failure = done.result();
                         // The repository answers with a failure text, so an empty optional means
                         // success.
                         if (!failure) {
                             emitState(state().copyWith(DataImportStatus::success,
                                                        uikit::StatusAlert::success(kDataImportSuccessful)));
                         } else {
                             emitState(state().copyWith(DataImportStatus::failure,
                                                        uikit::StatusAlert::error(*failure, kDataImportFailedTitle)));
                         }
                     } catch (const NetworkFailure& failure) {
                         emitState(state().copyWith(DataImportStatus::failure, networkFailureStatusAlert(failure)));
                     } catch (...) {
                         // Any other exception also ends the loading status; otherwise the page
                         // would keep its progress view and refuse a retry.
                         emitState(state().copyWith(DataImportStatus::failure,
                                                    networkFailureStatusAlert(NetworkFailure::unknownError())));
                     }
                 });
}

}  // namespace core
