#pragma once
// The state of a new warranty case: the sale found by invoice or serial, its line and the serial's
// warranty, the case date, an instant replacement, and the save.
#include "core/foundation/cubit.h"
#include "stock/data/warranty_repository.h"
#include "stock/data/warranty_sales.h"
#include "stock/state/warranty_clock.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace stock {

enum class WarrantyEntryStatus { initial, loading, success, failure };

// The placeholders of "nothing chosen": a choice counts as made when it differs from them.
inline const WarrantySaleLine kEmptySaleLine{};
inline const ProductWarranty kEmptyProductWarranty{};

struct WarrantyEntryState {
    WarrantyEntryStatus status = WarrantyEntryStatus::initial;
    QString message{};
    QDateTime warrantyDate{};
    bool instantReplacement = false;
    std::optional<WarrantySale> selectedSale{};
    WarrantySaleLine selectedLine = kEmptySaleLine;
    ProductWarranty selectedWarranty = kEmptyProductWarranty;
    std::vector<WarrantySale> sales{};
    std::vector<WarrantySaleLine> lines{};

    bool lineChosen() const { return selectedLine != kEmptySaleLine; }
    bool warrantyChosen() const { return selectedWarranty != kEmptyProductWarranty; }
    bool operator==(const WarrantyEntryState&) const = default;
};


class WarrantyEntryCubit : public core::Cubit<WarrantyEntryState> {
    Q_OBJECT
public:
    using Clock = WarrantyClock;

    // `canWrite`: the role may add warranty cases; without it the save is refused.
    WarrantyEntryCubit(const WarrantySaleSource& sales, WarrantyRepository& repository, QString userId,
                       QString businessId, bool canWrite, Clock now = {}, QObject* parent = nullptr);
    ~WarrantyEntryCubit() override;

    bool canWrite() const { return canWrite_; }
    void selectSale(const WarrantySale& sale);
    void selectSaleBySerial(const WarrantySale& sale, const QString& text);
    // Another line drops the chosen warranty: a case never mixes one line's product with another's serial.
    void selectSaleLine(const WarrantySaleLine& line);
    void selectWarranty(const ProductWarranty& warranty);
    void setWarrantyDate(const QDateTime& date);
    void setInstantReplacement(bool on);
    // Does nothing while a save runs. The delivered serial counts only while the instant
    // replacement is on; a blank one is none.
    void saveWarrantyEntry(const QString& deliveredSerialText);
    // The case the save would write now.
    WarrantyDetail buildWarrantyRequest() const;

private:
    const WarrantySaleSource& sales_;
    WarrantyRepository& repository_;
    QString userId_;
    QString businessId_;
    bool canWrite_;
    Clock now_;
    std::optional<QString> deliveredSerial_;
    database::engine::WatchSubscription watch_;
};

}  // namespace stock
