#include "core/backup/state/import_product_cubit.h"

#include "core/backup/data/data_repo.h"
#include "core/network/connectivity_service.h"
#include "core/network/status_alert_of_failure.h"

#include <QPointer>

namespace core {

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
    if (!lookup) return;
    QPointer<ImportProductCubit> self(this);
    lookup(businessId_, userId_).then(this, [self](std::optional<ImportBusinessType> type) {
        if (self) self->emitState(self->state().copyWith(DataImportStatus::initial, std::nullopt, type));
    });
}

void ImportProductCubit::startDataImport() {
    if (state().status == DataImportStatus::loading) return;
    emitState(state().copyWith(DataImportStatus::loading, uikit::StatusAlert::empty()));
    QPointer<ImportProductCubit> self(this);
    repo_.importData(businessId_, connectivity_.checkInternet())
        .then(this,
              [self](std::optional<QString> failure) {
                  if (!self) return;
                  if (!failure) {
                      self->emitState(self->state().copyWith(DataImportStatus::success,
                                                             uikit::StatusAlert::success(kDataImportSuccessful)));
                  } else {
                      self->emitState(self->state().copyWith(DataImportStatus::failure,
                                                             uikit::StatusAlert::error(*failure, kDataImportFailedTitle)));
                  }
              })
        .onFailed(this, [self](const NetworkFailure& failure) {
            if (self) self->emitState(self->state().copyWith(DataImportStatus::failure, networkFailureStatusAlert(failure)));
        })
        .onFailed(this, [self] {
            if (self)
                self->emitState(self->state().copyWith(DataImportStatus::failure,
                                                       networkFailureStatusAlert(NetworkFailure::unknownError())));
        });
}

}  // namespace core
