#pragma once
// The sale return entry: the return being entered or edited, the lists it chooses from (sales,
// charges enabled for returns, pay modes with their balances, parties), its lines against sold
// lines or quick lines, and its save with the image, the rows and the optional SMS.
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "parties/data/party_repository.h"
#include "returns/data/sale_return_repository.h"
#include "returns/state/sale_return_entry_rules.h"
#include "returns/state/sale_return_entry_state.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"
#include "catalogue/data/unit_repository.h"
#include "vouchers/state/voucher_return_entry.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace returns {

// Sends the return SMS of a saved return; true when the server accepted it.
class SaleReturnSmsSender {
public:
    virtual ~SaleReturnSmsSender() = default;
    virtual QFuture<bool> sendSaleReturnSms(const QString& businessId, const QString& userId,
                                            const parties::Party& customer, const SaleReturn& saleReturn) = 0;
    // The SMS the business has left; fails with a NetworkFailure (of type offlineClient when offline).
    virtual QFuture<int> smsBalance(const QString& businessId) = 0;
};

struct SaleReturnEntryServices {
    SaleReturnRepository& returns;
    settings::PayModeRepository& payModes;
    settings::AdditionalChargeRepository& charges;
    parties::PartyRepository& parties;
    // Null: an image cannot be attached. Null SMS sender: the SMS is never sent.
    core::FileRepository* attachments = nullptr;
    SaleReturnSmsSender* sms = nullptr;
    // Null: quick lines offer no products, lines only their own unit.
    stock::StockRepository* stock = nullptr;
    catalogue::UnitRepository* units = nullptr;
};

// canWrite: the sale return menu's write right.
using SaleReturnEntrySetup = vouchers::ReturnEntrySetup<SaleReturn>;

// What the shared return entry steps read of a sale return.
struct SaleReturnEntryKind : vouchers::ReturnEntryTypes<SaleReturnEntryState, SaleReturn, core::FileRepository> {
    static constexpr auto members = vouchers::returnEntryMembers(
        &State::selectedPayMode, &State::additionalCharges, &State::attachmentImage, &SaleReturn::additionalCharges,
        &SaleReturnRepository::saveNewSaleReturn, &SaleReturnRepository::saveEditedSaleReturn);
    static constexpr auto findCash = &settings::findCashPayMode;
};

// What the line editor hands over for a line.
struct ReturnLineInput {
    double quantity = 0;
    double price = 0;
    double discountAmount = 0;
    double vat = 0;
    std::vector<SaleReturnProductSerial> serials{};
    // None: the amount's share of price × quantity.
    std::optional<double> discountPercentage{};
};

// What a keystroke in the line editor changed; each optional.
struct LineFieldsChange {
    std::optional<double> quantity{};
    std::optional<double> vat{};
    std::optional<double> price{};
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
};

class SaleReturnEntryCubit : public vouchers::ReturnEntryCubit<SaleReturnEntryKind> {
    Q_OBJECT
public:
    SaleReturnEntryCubit(SaleReturnEntryServices services, SaleReturnEntrySetup setup, QObject* parent = nullptr);
    ~SaleReturnEntryCubit() override;

    // The customer's balance before this return (an edited return's own effect taken out).
    double computeCustomerBalance(const parties::Party& party) const;

    // Paid amount (with the due ↔ cash switch), date, pay mode and note; each optional.
    void updateReturnForm(std::optional<double> paidAmount, std::optional<qint64> returnDate = std::nullopt,
                          std::optional<settings::PayMode> payMode = std::nullopt,
                          std::optional<QString> note = std::nullopt);
    void setAdditionalChargeAmount(int index, double amount);
    void markSaleReturnSubmitted();
    // Off turns it off; on asks for the SMS left first: none left or offline refuses with a message.
    void toggleSendSms();
    // The path of the image the picker chose; empty removes the attachment.
    void setAttachmentImage(const QString& path);

    // The line editor.
    void setWithInvoice(bool withInvoice);
    // Searches the invoice picker's page for a typed text (again whenever the offered customer
    // changes, and after every commit that changes it); the search before it ends.
    void searchSaleInvoices(const QString& text);
    void chooseSaleInvoice(const sales::Sale& sale);
    void chooseSoldLine(const sales::SaleLine& line);
    // Adds (or, while a line is open for editing, replaces) a line of the chosen sold line in
    // `unit`; refused with a message when the sold line is already a current line or the quantity
    // exceeds what it still allows. The sale's customer becomes the return's.
    bool addInvoiceLine(const ReturnLineInput& input, const catalogue::Unit& unit);
    // A quick line's product: its reference price is read; answers the price to show per own unit.
    double chooseReturnProduct(const products::Product& product);
    // The same for an offered product: read with its unit and current stock first.
    // Searches the product picker's page for a typed text, again after every commit that changes
    // it; the search before it ends.
    void searchReturnProducts(const QString& text);
    void chooseReturnProductItem(const stock::ProductStockItem& item);
    // A quick line of the chosen product; refused without the general customer among the
    // parties, and above the reference price in the unit.
    bool addQuickLine(const catalogue::Unit& unit, const ReturnLineInput& input);
    // The line in the editor (the state's unit, quantity, price, discount and VAT), added or,
    // while a line is open for editing, replaced; the editor's fields are emptied after it.
    bool addEditorLine();
    // The price follows the unit from the base price per own unit; the discount follows the price.
    void changeLineUnit(const catalogue::Unit& unit);
    // Typing: quantity and VAT as given, a price becomes the base of later unit changes, and the
    // discount pair is recomputed from the side typed (or kept in percent on a new base).
    void updateLineFields(const LineFieldsChange& change);
    void openReturnLineForEdit(const ReturnLine& line);
    // The serial checks of the chosen sold line, in order: none typed, chosen already, not sold
    // with the line (or returned since). None when the serial may be added.
    std::optional<QString> validateSerialNumber(const QString& text) const;
    // Adds the trimmed serial when it passes validateSerialNumber; answers the refusal otherwise.
    std::optional<QString> addReturnSerial(const QString& text);
    void removeReturnSerial(const QString& serialNo);
    // Removes the first equal line of its list.
    void removeSaleReturnLine(const ReturnLine& line);

    // The panel's checks in their order (after markSaleReturnSubmitted).
    SaveCheck saveChecks() const;
    // Stores a changed image, writes the return, sends the SMS when ticked, then success. Refused
    // without the write right; a press while a save runs, or after it wrote, does nothing. The future ends with it.
    QFuture<void> saveSaleReturn();
    const std::optional<SaleReturn>& savedReturn() const { return stored_; }

private:
    void startWatches();
    // The units a line of the product may use: its own unit and those converted to it.
    void loadSoldLineUnits(const sales::SaleLine& line);
    void loadUnitOptions(const QString& baseUnitId, const std::optional<catalogue::Unit>& fallback);
    void loadSaleReturnForEdit();
    // The unit of the loaded list with that id becomes the selected one (its rate as listed).
    void selectListedUnit(const QString& unitId);
    void onPayModes(const std::vector<settings::PayMode>& list);
    void onAdditionalChargesChanged(const QList<settings::AdditionalCharge>& list);
    void onGeneralParties(const QList<parties::Party>& list);
    // Reads the chosen customer again (its balance) whenever it is another party than before.
    void followCustomer();
    // Searches the invoices again when the typed text or the offered customer changed.
    void followInvoiceSearch();
    // The part of opening a line for editing that needs the line's sale.
    void editWithSale(const ReturnLine& line, const std::optional<sales::Sale>& sale);
    SaleReturnDraft draftOf(const SaleReturnEntryState& s) const;
    void writeAndFinish(const std::shared_ptr<QPromise<void>>& done, bool imageChanged) override;
    // Status success with the message; the entry is no longer an edit.
    void saleReturnEntrySucceeded(const QString& message);
    void finish(const std::shared_ptr<QPromise<void>>& done);
    // Sends the stored return's SMS to the customer and tells its answer, then runs `then`.
    void notifySaleReturnSms(const parties::Party& customer, const SaleReturn& saleReturn, std::function<void()> then);
    std::optional<settings::PayMode> duePayMode() const;

    SaleReturnEntryServices services_;
    database::engine::WatchSubscription salesWatch_, chargesWatch_, payModesWatch_, partiesWatch_, soldLinesWatch_, productsWatch_;
    database::engine::WatchSubscription customerWatch_, editedSaleRead_;
    QString followedCustomerId_;
    QString invoiceText_;
    // What the invoice watch searches; none before the first search.
    std::optional<std::pair<QString, std::optional<QString>>> searchedInvoices_;
    core::Subscription ownStateWatch_;
};

}  // namespace returns
