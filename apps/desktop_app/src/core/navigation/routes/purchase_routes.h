#pragma once
// Routes of purchases and purchase returns, purchase orders and invoice scans, the purchase SMS,
// the cash book, and expenses and other income.
#include "core/navigation/routes/sale_routes.h"

namespace core {

struct PurchaseEntryArgs {
    Ref<purchases::Purchase> entry;  // empty: a new purchase
    MenuPermission permission;
    Ref<parties::Party> fromParty;  // the supplier
    bool pop = false;
};
using PurchaseDetailsArgs = EntryRequiredArgs<purchases::Purchase>;
using PurchaseReturnDetailsArgs = EntryRequiredArgs<purchases::PurchaseReturn>;
using OwnerCashDetailsArgs = EntryRequiredArgs<cash::OwnerCashEntry>;
using TotalPurchaseListArgs = TotalListArgs<purchases::PurchaseType>;
using TotalPurchaseReturnArgs = TotalListArgs<purchases::PurchaseReturnType>;

struct PurchaseReturnEntryArgs {
    Ref<purchases::PurchaseReturn> entry;  // empty: a new return
    QString voucherNo;
    bool sendSms = false;  // the business setting when the page opens
};
struct InvoiceScanReviewArgs {
    std::optional<QString> entry;
};
// "/cash_in" and "/cash_out": the period when one is given.
struct CashRangeArgs {
    std::optional<uikit::DateRange> range;
};
struct CashInHandArgs {
    std::optional<uikit::DateRange> range;
    QString mode;  // a pay mode key
};
template <typename T>
struct OptionalEntryArgs {
    Ref<T> entry;  // empty: a new record
};
using FundTransferEntryArgs = OptionalEntryArgs<cash::FundTransfer>;
using ExpenseIncomeEntryArgs = OptionalEntryArgs<expenses::ExpenseIncomeEntry>;
template <typename T>
struct RecordArgs {
    Ref<T> entry;
};
using FundTransferDetailsArgs = RecordArgs<cash::FundTransfer>;
using IncomeDetailsArgs = RecordArgs<expenses::ExpenseIncomeEntry>;

// One route for the owner cash in list and the owner cash out list, told apart by "redirect_from".
struct OwnerCashListArgs {
    QString redirectFrom;
    bool isCashIn = false;
    MenuPermission permission;
};
struct OwnerCashEntryArgs {
    Ref<cash::OwnerCashEntry> entry;  // empty: a new record
    bool isCashIn = false;
};
struct TotalOwnerCashArgs {
    bool isCashIn = false;
    ListRange range;
    MenuPermission permission;  // the caller's; no menu permission is read
};
struct TotalOtherExpenseArgs {
    bool isExpense = true;  // else other income
    ListRange range;
    std::optional<QString> mode;
    bool startsLoading = false;
    QString menuKey;
};

Parsed<PurchaseEntryArgs> parsePurchaseEntry(const RouteExtras& extras);
Parsed<PurchaseDetailsArgs> parsePurchaseDetails(const RouteExtras& extras);
Parsed<TotalPurchaseListArgs> parseTotalPurchaseList(const RouteExtras& extras);
// "/purchase_return_list": the map is required too, and its absence shows the error page.
Parsed<PermissionArgs> parsePurchaseReturnList(const RouteExtras& extras);
Parsed<PurchaseReturnEntryArgs> parsePurchaseReturnEntry(const RouteExtras& extras, const RouteSession& session);
Parsed<PurchaseReturnDetailsArgs> parsePurchaseReturnDetails(const RouteExtras& extras);
Parsed<TotalPurchaseReturnArgs> parseTotalPurchaseReturn(const RouteExtras& extras);
Parsed<InvoiceScanReviewArgs> parseInvoiceScanReview(const RouteExtras& extras);
Parsed<CashRangeArgs> parseCashRange(const RouteExtras& extras);
Parsed<CashInHandArgs> parseCashInHand(const RouteExtras& extras);
Parsed<FundTransferEntryArgs> parseFundTransferEntry(const RouteExtras& extras);
Parsed<FundTransferDetailsArgs> parseFundTransferDetails(const RouteExtras& extras);
Parsed<OwnerCashListArgs> parseOwnerCashList(const RouteExtras& extras);
Parsed<OwnerCashEntryArgs> parseOwnerCashEntry(const RouteExtras& extras);
Parsed<OwnerCashDetailsArgs> parseOwnerCashDetails(const RouteExtras& extras);
Parsed<TotalOwnerCashArgs> parseTotalOwnerCash(const RouteExtras& extras);
Parsed<ExpenseIncomeEntryArgs> parseExpenseIncomeEntry(const RouteExtras& extras);
Parsed<IncomeDetailsArgs> parseIncomeDetails(const RouteExtras& extras);
Parsed<TotalOtherExpenseArgs> parseTotalOtherExpense(const RouteExtras& extras);

void addPurchaseRoutes(RouteTable& table, const RouteSessionSource& session);

}  // namespace core
