#pragma once
// The master rows every data file holds and the application only reads: the transaction types,
// the party types, the global pay modes and the general parties of a new business. One list, read by the seed and
// by the tests' and benches' fixtures, so a fixture holds the rows the application really gets.
#include <utility>

namespace standin {

// The fixed ids the purchase price queries of the application look for.
inline constexpr const char* kPurchaseTypeId = "0cd6a2eb-85f6-4b8b-b158-0aeccee70a6c";
inline constexpr const char* kOpeningEntryTypeId = "9571fe76-18d0-4178-ab3b-47f9938eae9c";

struct TypeSeed {
    const char* key;
    const char* name;
    bool credit;
    bool stockChange;
    const char* fixedId;
};

// Content keys every voucher looks its money row's type up by.
inline constexpr TypeSeed kTransactionTypes[] = {
    {"sale", "Sale", true, true, nullptr},
    {"purchase", "Purchase", false, true, kPurchaseTypeId},
    {"sale_return", "Sale Return", false, true, nullptr},
    {"purchase_return", "Purchase Return", true, true, nullptr},
    {"payment_received", "Payment Received", true, false, nullptr},
    {"party_payment", "Party Payment", false, false, nullptr},
    {"cash_in", "Cash In", true, false, nullptr},
    {"cash_out", "Cash Out", false, false, nullptr},
    {"expense", "Expense", false, false, nullptr},
    {"other_income", "Other Income", true, false, nullptr},
    {"product_opening_entry", "Product Opening Entry", false, true, kOpeningEntryTypeId},
    {"product_damage", "Product Damage", false, true, nullptr},
    {"bank_opening", "Bank Opening", true, false, nullptr},
    {"customer_opening", "Customer Opening", true, false, nullptr},
    {"supplier_opening", "Supplier Opening", false, false, nullptr},
    {"fund_transfer", "Fund Transfer", false, false, nullptr},
    {"fund_transfer_cash_in", "Fund Transfer Cash In", true, false, nullptr},
    {"fund_transfer_cash_out", "Fund Transfer Cash Out", false, false, nullptr},
};

// The party types (content key, name) every party is of.
inline constexpr std::pair<const char*, const char*> kPartyTypes[] = {{"customer", "Customer"},
                                                                      {"supplier", "Supplier"}};

// The global pay modes (content key, name), made by "system" with no business.
inline constexpr std::pair<const char*, const char*> kGlobalPayModes[] = {
    {"cash", "Cash"}, {"bank", "Bank"}, {"mobile_banking", "Mobile Banking"}, {"due", "Due"}};

// The walk-in customer every sale can fall back to and the general supplier a purchase starts
// with (party type's content key, name); each has phone "N/A" and no opening balance.
inline constexpr std::pair<const char*, const char*> kGeneralParties[] = {{"customer", "General Customer"},
                                                                          {"supplier", "General Supplier"}};
inline constexpr const char* kGeneralPartyPhone = "N/A";

}  // namespace standin
