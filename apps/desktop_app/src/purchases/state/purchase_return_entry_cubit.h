#pragma once
// The purchase return entry: the return being entered or edited, the lists it chooses from (bills
// with their lines, charges enabled for purchase returns, pay modes), the line editor with its
// checks, and the save with the image and the rows.
#include "catalogue/data/unit_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "parties/data/party_repository.h"
#include "purchases/data/purchase_repository.h"
#include "purchases/data/purchase_return_repository.h"
#include "purchases/state/purchase_return_entry_state.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"
#include "vouchers/state/voucher_return_entry.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace purchases {

struct PurchaseReturnEntryServices {
    PurchaseReturnRepository& returns;
    PurchaseRepository& purchases;
    settings::PayModeRepository& payModes;
    settings::AdditionalChargeRepository& charges;
    // Null: the supplier comes from the bill without its balances.
    parties::PartyRepository* parties = nullptr;
    // Null: no batch stock is known (every quantity exceeds it).
    stock::StockRepository* stock = nullptr;
    // Null: a line offers its bill unit only.
    catalogue::UnitRepository* units = nullptr;
    // Null: an image cannot be attached.
    core::FileRepository* attachments = nullptr;
};

// canWrite: the purchase return menu's write right.
using PurchaseReturnEntrySetup = vouchers::ReturnEntrySetup<PurchaseReturn>;

// What the shared return entry steps read of a purchase return.
struct PurchaseReturnEntryKind
    : vouchers::ReturnEntryTypes<PurchaseReturnEntryState, PurchaseReturn, core::FileRepository> {
    static constexpr auto members = vouchers::returnEntryMembers(
        &State::payMode, &State::charges, &State::attachmentPath, &PurchaseReturn::charges,
        &PurchaseReturnRepository::saveNewPurchaseReturn, &PurchaseReturnRepository::saveEditedPurchaseReturn);
    static constexpr auto findCash = &settings::findCashPayMode;
};

// What the Save press ends with, in the order the checks run.
enum class PurchaseReturnSaveCheck { generalSupplierDue, generalSupplierAdvance, selectParty, crossCreditLimit, passed };

bool isGeneralSupplier(const std::optional<parties::Party>& supplier);
PurchaseReturnSaveCheck purchaseReturnSaveCheck(const PurchaseReturnEntryState& state, bool creditLimitSetting);

class PurchaseReturnEntryCubit : public vouchers::ReturnEntryCubit<PurchaseReturnEntryKind> {
    Q_OBJECT
public:
    PurchaseReturnEntryCubit(PurchaseReturnEntryServices services, PurchaseReturnEntrySetup setup,
                             QObject* parent = nullptr);
    ~PurchaseReturnEntryCubit() override;

    // Ends every watch; later results are dropped.
    void closePurchaseReturnEntry();

    // Paid amount (with the due ↔ cash switch), date, pay mode and note; each optional.
    void updateReturnForm(std::optional<double> paidAmount, std::optional<qint64> returnDate = std::nullopt,
                          std::optional<settings::PayMode> payMode = std::nullopt,
                          std::optional<QString> note = std::nullopt);
    void setAdditionalChargeAmount(int index, double amount);
    void markPurchaseReturnSubmitted();
    // Empty removes the attachment.
    void setAttachmentPath(const QString& path);
    // The lines total written into the paid amount (the balance and the stored total use it).
    void fillPaidAmount();

    // The line editor.
    void selectReturnBill(const Purchase& bill);
    // Fills the editor from a bill line (its full quantity, price, unit, units, batch stock and
    // returnable serials); none resets it. Refused while the bill line is already a line of
    // the return ("This Product Already Added"): answers false.
    bool purchaseReturnLineFromEntry(const std::optional<PurchaseLine>& line);
    // Exactly one value changed; the discount follows.
    void updatePurchaseReturnLineFigures(std::optional<double> quantity, std::optional<double> price = std::nullopt,
                                         std::optional<double> discountPercent = std::nullopt,
                                         std::optional<double> discountAmount = std::nullopt);
    void changePurchaseReturnLineUnit(const std::optional<catalogue::Unit>& unit);
    // The quantity field's checks in order: required, a number, above 0, within what the bill
    // line still allows (purchased − other stored returns − the other open lines of it, in own
    // units), within the batch stock. None when it passes.
    std::optional<QString> lineQuantityProblem(const QString& text) const;
    std::optional<QString> linePriceProblem(const QString& text) const;
    // What the chosen bill line still allows for the line in the editor, in the product's own unit.
    double lineReturnLimit() const;
    // The serial checks: a bill line with returnable serials needs them, as many as the quantity.
    std::optional<QString> validatePurchaseReturnLineSerials() const;
    // The picker's checks of a typed serial; none when it may be added.
    std::optional<QString> validateSerialNumber(const QString& text) const;
    void addPurchaseReturnSerial(const QString& serialNo);
    void removePurchaseReturnSerial(const QString& serialNo);
    // Add or Update: the field checks, the serial checks, then the pending line is applied (last,
    // or in the edited one's place) and the editor reset; the line's bill supplier becomes the
    // return's. Answers whether a line was applied.
    bool submitPurchaseReturnLine();
    // Loads a line of the return into the editor for Update.
    void editPurchaseReturnLine(const PurchaseReturnLine& line);
    void removePurchaseReturnLine(const PurchaseReturnLine& line);

    PurchaseReturnSaveCheck saveChecks() const { return purchaseReturnSaveCheck(state(), setup_.creditLimit); }
    // Stores a changed image, writes the return, then success. Refused without the write right; a
    // press while a save runs, or after it wrote, does nothing. The future ends with it.
    QFuture<void> savePurchaseReturn();
    const std::optional<PurchaseReturn>& storedReturn() const { return stored_; }

private:
    void startWatches();
    void subscribePurchaseReturnBills();
    void subscribePurchaseReturnCharges();
    void subscribePurchaseReturnPayModes();
    void onPayModes(const std::vector<settings::PayMode>& list);
    void addMissingPurchaseReturnCharges(const QList<settings::AdditionalCharge>& list);
    // Watches the bill's lines (with their returnable serials) into the editor.
    void subscribeReturnBillLines(const Purchase& bill);
    // The units, batch stock and returnable serials of a line of the return opened for Update.
    void loadPurchaseReturnLineChoices(const PurchaseReturnLine& line);
    void loadReturnLineUnits(const PurchaseLine& line);
    void loadReturnLineBatchStock(const PurchaseLine& line);
    void loadReturned(const PurchaseLine& line);
    void loadReturnSupplier(const QString& partyId);
    void resetEditor(PurchaseReturnEntryState& s) const;
    static void setPurchaseReturnValidateAlways(PurchaseReturnEntryState& s) { s.validateAlways = true; }
    // The editor's price in the chosen unit, and per the product's own unit.
    static void setPurchaseReturnLinePrice(PurchaseReturnEntryState& s, double price);
    // The pending line of an Add (a new row of the chosen bill line) or of an Update (the edited
    // line changed); both take the editor's figures, unit and serials.
    PurchaseReturnLine addPurchaseReturnLine(const PurchaseReturnEntryState& st) const;
    PurchaseReturnLine updatePurchaseReturnLine(const PurchaseReturnEntryState& st,
                                                const PurchaseReturnLine& edited) const;
    PurchaseReturnLine pendingLineOf(const PurchaseReturnEntryState& st, PurchaseReturnLine line, qint64 t) const;
    // The pending line goes last (or in the edited one's place) and the editor is reset.
    void applyPendingPurchaseReturnLine(PurchaseReturnEntryState& s) const;
    static void appendPurchaseReturnLine(PurchaseReturnEntryState& s, const PurchaseReturnLine& line);
    static void replacePurchaseReturnLine(PurchaseReturnEntryState& s, const PurchaseReturnLine& edited,
                                          const PurchaseReturnLine& line);
    void recomputePurchaseReturnLineDiscount(PurchaseReturnEntryState& s, std::optional<double> percent,
                                             bool figureChanged, std::optional<double> amount) const;
    PurchaseReturnDraft draftOf(const PurchaseReturnEntryState& s) const;
    void writeAndFinish(const std::shared_ptr<QPromise<void>>& done, bool imageChanged) override;
    std::optional<settings::PayMode> duePayMode() const;

    PurchaseReturnEntryServices services_;
    bool closed_ = false;
    database::engine::WatchSubscription billsWatch_, chargesWatch_, payModesWatch_, billLinesWatch_;
};

}  // namespace purchases
