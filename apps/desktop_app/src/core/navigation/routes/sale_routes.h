#pragma once
// Routes of the sales counter (their extras are read by the sales area, sales/ui/sale_route_args.h), sale returns and installments, and parties with their payments.
#include "core/navigation/routes/route_parse.h"

namespace core {

template <typename T>
struct EntryRequiredArgs {
    Ref<T> entry;
    MenuPermission permission;
};
using SaleReturnDetailsArgs = EntryRequiredArgs<returns::SaleReturn>;

// The details routes' extras: the entry and the menu permission, both required.
template <typename T>
Parsed<EntryRequiredArgs<T>> parseEntryRequired(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    EntryRequiredArgs<T> args;
    args.entry = in.required<Ref<T>>("entry");
    args.permission = in.required<MenuPermission>("permission");
    return in.finish(args);
}

// The ranged total lists: what their state object starts with and which menu's permission it reads.
template <typename Type>
struct TotalListArgs {
    Type type{};
    ListRange range;
    std::optional<QString> partyId;
    std::optional<QString> mode;  // a pay mode key
    bool startsLoading = false;   // else the list starts at its initial status
    QString menuKey;
};
using TotalSaleReturnArgs = TotalListArgs<returns::SaleReturnType>;
using TotalPaymentArgs = TotalListArgs<parties::PaymentType>;

struct SaleReturnEntryArgs {
    Ref<returns::SaleReturn> entry;  // empty: a new return
    QString defaultReturnNo;
};
struct PartyEntryArgs {
    Ref<parties::Party> party;  // empty: a new party
};
struct PartyDetailsArgs {
    Ref<parties::Party> party;
    MenuPermission permission;
};
struct PartyPaymentArgs {
    parties::PaymentType type{};
    MenuPermission permission;
};
struct AddPartyPaymentArgs {
    parties::PaymentType type{};
    Ref<parties::PartyPayment> entry;  // empty: a new payment
    Ref<parties::Party> fromParty;
    bool pop = false;
};
// The parties with a balance: receivable (above 0) or payable (above 0).
struct BalanceListArgs {
    bool receivable = true;
    QString menuKey;
};

Parsed<SaleReturnEntryArgs> parseSaleReturnEntry(const RouteExtras& extras, const RouteSession& session);
Parsed<SaleReturnDetailsArgs> parseSaleReturnDetails(const RouteExtras& extras);
Parsed<TotalSaleReturnArgs> parseTotalSaleReturn(const RouteExtras& extras);
Parsed<PartyEntryArgs> parsePartyEntry(const RouteExtras& extras);
Parsed<PartyDetailsArgs> parsePartyDetails(const RouteExtras& extras);
Parsed<PartyPaymentArgs> parsePartyPayment(const RouteExtras& extras);
Parsed<AddPartyPaymentArgs> parseAddPartyPayment(const RouteExtras& extras);
Parsed<TotalPaymentArgs> parseTotalPayment(const RouteExtras& extras);
Parsed<BalanceListArgs> parseTotalReceivable(const RouteExtras& extras);
Parsed<BalanceListArgs> parseTotalPayable(const RouteExtras& extras);

// The voucher numbers made when a route is built: the user id's last three characters first.
QString routeVoucherNo(const RouteSession& session);

// Reads "type", "date_time_scope", "partyId" and "mode" of a ranged total list.
template <typename Type>
Parsed<TotalListArgs<Type>> parseRangedTotalList(const RouteExtras& extras, bool startsLoading, QString menuKey) {
    ExtrasReader in(extras, MapMark::required);
    TotalListArgs<Type> args;
    args.type = in.required<Type>("type");
    args.range = listRange(in.optional<uikit::DateRange>("date_time_scope"));
    args.partyId = in.optional<QString>("partyId");
    args.mode = in.optional<QString>("mode");
    args.startsLoading = startsLoading;
    args.menuKey = std::move(menuKey);
    return in.finish(args);
}

void addSaleRoutes(RouteTable& table, const RouteSessionSource& session);

}  // namespace core
