#pragma once
// State of the product catalogue import page: the business's type (which names the source
// business whose catalogue the server copies) and the outcome of the import request.
#include "core/foundation/cubit.h"
#include "uikit/status_alert.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace core {

class ConnectivityService;
class DataRepo;

// The current business's type as the import needs it.
struct ImportBusinessType {
    QString id;
    QString name;
    QString key;
    std::optional<QString> sourceBusinessId;
    bool operator==(const ImportBusinessType&) const = default;
    // Whether the server has a catalogue to copy for this type.
    bool hasSourceBusiness() const { return sourceBusinessId && !sourceBusinessId->isEmpty(); }
};

// The first value of the user's membership of the business with the business's type (none when
// the business has no type). A lookup that never answers leaves the page loading.
using BusinessTypeLookup =
    std::function<QFuture<std::optional<ImportBusinessType>>(const QString& businessId, const QString& userId)>;

enum class DataImportStatus { initial, loading, success, failure };

struct ImportProductState {
    DataImportStatus status = DataImportStatus::loading;
    uikit::StatusAlert alert;
    std::optional<ImportBusinessType> businessType;

    ImportProductState copyWith(DataImportStatus newStatus, std::optional<uikit::StatusAlert> newAlert = std::nullopt,
                                std::optional<std::optional<ImportBusinessType>> newType = std::nullopt) const;
    bool operator==(const ImportProductState& o) const {
        return status == o.status && alert.sameAs(o.alert) && businessType == o.businessType;
    }
};

inline const QString kDataImportSuccessful = QStringLiteral("Data import Successfully! Syncing...");
inline const QString kDataImportFailedTitle = QStringLiteral("Data import Failed");

class ImportProductCubit : public Cubit<ImportProductState> {
    Q_OBJECT
public:
    ImportProductCubit(QString businessId, BusinessTypeLookup lookup, DataRepo& repo, ConnectivityService& connectivity,
                       QString userId, QObject* parent = nullptr);

    // Runs the import after the user confirmed it.
    void startDataImport();

private:
    QString businessId_;
    QString userId_;
    DataRepo& repo_;
    ConnectivityService& connectivity_;
};

}  // namespace core
