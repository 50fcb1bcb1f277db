#pragma once
// The states of the warranty list and of one case's details page.
#include "core/foundation/cubit.h"
#include "stock/data/warranty_repository.h"
#include "stock/state/warranty_clock.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace stock {

enum class WarrantyListStatus { initial, loading, success, failure };
enum class WarrantyDetailsStatus { initial, loading, success, failure };

// `all`, then the four steps in the order of WarrantyType.
enum class WarrantyListFilter { all, requested, claimed, received, delivered };

// Whether the case's step passes the filter.
bool warrantyStatusMatches(WarrantyListFilter filter, const WarrantyDetail& detail);

struct WarrantyRights {
    bool isWrite = false;
    bool isDelete = false;
};

struct WarrantyListState {
    WarrantyListStatus status = WarrantyListStatus::initial;
    QString message{};
    std::vector<WarrantyDetail> details{};
    bool isSearching = false;
    bool isFiltering = false;
    WarrantyListFilter filter = WarrantyListFilter::all;
    QString searchText{};
    std::vector<WarrantyDetail> visibleDetails{};

    // The rows the table shows.
    const std::vector<WarrantyDetail>& shownDetails() const {
        return isSearching || isFiltering ? visibleDetails : details;
    }
    bool operator==(const WarrantyListState&) const = default;
};

class WarrantyListCubit : public core::Cubit<WarrantyListState> {
    Q_OBJECT
public:
    WarrantyListCubit(WarrantyRepository& repository, QString businessId, WarrantyRights rights,
                      QObject* parent = nullptr);
    ~WarrantyListCubit() override;

    const WarrantyRights& rights() const { return rights_; }
    // Product names containing the text (letter case ignored) and steps passing the filter; kept
    // and applied again to every new list.
    void filterWarranties(WarrantyListFilter filter, const QString& searchText);
    // Refused without the delete right; does nothing while a delete runs.
    void deleteWarranty(const WarrantyDetail& detail);

private:
    static void applyFilter(WarrantyListState& s);

    WarrantyRepository& repository_;
    WarrantyRights rights_;
    database::engine::WatchSubscription watch_;
};

struct WarrantyDetailsState {
    WarrantyDetailsStatus status = WarrantyDetailsStatus::initial;
    QString message{};
    WarrantyDetail detail = kEmptyWarrantyDetail;
    // The first read has answered.
    bool loaded = false;
    // The case is not there (deleted while open, or never listed).
    bool notFound = false;
    bool operator==(const WarrantyDetailsState&) const = default;
};

// Which step cards can be pressed.
struct WarrantyStepActions {
    bool claim = false;
    bool receive = false;
    bool deliver = false;
};
WarrantyStepActions warrantyStepActions(const WarrantyDetail& detail);

class WarrantyDetailsCubit : public core::Cubit<WarrantyDetailsState> {
    Q_OBJECT
public:
    using Clock = WarrantyClock;

    WarrantyDetailsCubit(WarrantyRepository& repository, QString businessId, QString detailId, QString userId,
                         bool canWrite, Clock now = {}, QObject* parent = nullptr);
    ~WarrantyDetailsCubit() override;

    bool canWrite() const { return canWrite_; }
    const QString& detailId() const { return detailId_; }
    // Each does nothing while another runs, and is refused without the write right. No date stores 0.
    void claimWarranty(const std::optional<QDateTime>& date);
    void receiveWarranty(const std::optional<QDateTime>& date, bool alreadyReceived, const QString& serial);
    void deliverWarranty(const std::optional<QDateTime>& date, bool alreadyDelivered, const QString& serial);

private:
    bool begin();
    void finish(const database::RepositoryResult<>& result, const QString& message);

    WarrantyRepository& repository_;
    QString detailId_;
    QString userId_;
    bool canWrite_;
    Clock now_;
    database::engine::WatchSubscription watch_;
};

}  // namespace stock
