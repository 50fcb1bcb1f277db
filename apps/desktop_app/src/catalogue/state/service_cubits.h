#pragma once
// The state objects of the service list, the service details page and the service entry page.
#include "catalogue/data/service_repository.h"
#include "catalogue/state/unit_cubits.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace catalogue {

inline const QString kServiceDeletedSuffix = QStringLiteral(" deleted successfully");

// ---------------------------------------------------------------- list

enum class ServiceListStateStatus { initial, loading, success, failure };

using ServiceListState = RecordListState<Service, ServiceListStateStatus, ServiceListStateStatus::initial>;

class ServiceListCubit : public UnitWriteCubit<ServiceListState> {
    Q_OBJECT
public:
    ServiceListCubit(ServiceRepository& repository, QString businessId, bool canDelete, QObject* parent = nullptr);
    ~ServiceListCubit() override;
    void search(const QString& text);
    void deleteItem(const Service& service);

private:
    ServiceRepository& repository_;
    bool canDelete_;
};

// ---------------------------------------------------------------- details

enum class ServiceDetailsStatus { initial, loading, success, failure };

struct ServiceDetailsState {
    ServiceDetailsStatus status = ServiceDetailsStatus::initial;
    std::optional<Service> service{};
    QString message{};
    bool operator==(const ServiceDetailsState&) const = default;
};

class ServiceDetailsCubit : public core::Cubit<ServiceDetailsState> {
    Q_OBJECT
public:
    // Reads the service at once; it is not followed afterwards.
    ServiceDetailsCubit(ServiceRepository& repository, const QString& id, bool canDelete, QObject* parent = nullptr);
    void loadService(const QString& id);
    void deleteCurrentService();

private:
    ServiceRepository& repository_;
    bool canDelete_;
};

// ---------------------------------------------------------------- entry

// What the entry page asks of the file handling.
struct ServiceFiles {
    // The picked image's path; throws a uikit::PickException whose message is for the user.
    std::function<QString()> pickImage;
    // Stores the file at `path` as a new attachment (replacing `oldId` when given).
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldId, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& id)> deleteAttachmentFile;
    // The local file of a stored attachment name.
    AttachmentPathOf pathOf;
};

enum class ServiceEntryStateStatus { initial, loading, success, failure };
enum class ServiceValidationMode { disabled, always };

struct ServiceEntryState {
    ServiceEntryStateStatus status = ServiceEntryStateStatus::initial;
    QString message{};
    QString name{};
    QString code{};
    double charge = 0;
    double cost = 0;
    QString note{};
    QString imagePath{};
    ServiceValidationMode validationMode = ServiceValidationMode::disabled;
    bool operator==(const ServiceEntryState&) const = default;
};

struct ServiceFieldChange {
    std::optional<QString> name{}, code{};
    std::optional<double> charge{}, cost{};
    std::optional<QString> note{};
};

class ServiceEntryCubit : public core::Cubit<ServiceEntryState> {
    Q_OBJECT
public:
    // With a service, the state starts from it (update mode).
    ServiceEntryCubit(ServiceRepository& repository, ServiceFiles files, std::optional<Service> service,
                      QString userId, QString businessId, bool canWrite, Clock now = {}, QObject* parent = nullptr);
    const std::optional<Service>& edited() const { return edited_; }
    const QString& storedAttachment() const { return storedAttachment_; }

    void updateServiceFields(const ServiceFieldChange& change);
    void pickServiceImage();
    void removeServiceImage();
    void enableFormAutovalidate();
    // Stores a changed picture first, then writes the row; a failed write removes the picture it
    // had just stored. A second call while one runs does nothing.
    void saveService(bool isUpdate);

private:
    void writeService(bool isUpdate, const QString& attachment, const QString& justStored);
    void fail(const QString& message);
    ServiceRepository& repository_;
    ServiceFiles files_;
    std::optional<Service> edited_;
    QString userId_;
    QString businessId_;
    bool canWrite_;
    Clock now_;
    QString storedAttachment_;
};

// The entry page's field rules; none when valid.
std::optional<QString> serviceNameProblem(const QString& value);
std::optional<QString> serviceCodeProblem(const QString& value);
std::optional<QString> serviceCostProblem(const QString& value);
std::optional<QString> serviceChargeProblem(const QString& value);

}  // namespace catalogue
