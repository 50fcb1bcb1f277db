/*
 * Checks the application's route table by opening screens with good, incomplete and badly typed
 * extras and looking at which page comes back. allRows() is the expectation table: each Row names
 * a route, its window and key rule, a good set of extras, and how the route reacts when parts of
 * that set are gone. The fixture builds the real table from the areas' declarations with
 * placeholder pages, and its open() turns the built page into an Outcome that the tests compare
 * with the Row. A new or changed route therefore needs its Row kept in step, along with the total
 * and the full-window set in the first test.
 */
#include "accounts/ui/account_route_args.h"
#include "returns/data/sale_return_models.h"
#include "parties/data/payment_models.h"
#include "messages/notes/ui/notes_area.h"
#include "messages/reminders/ui/reminders_area.h"
#include "messages/sms_templates/data/sms_template_models.h"
#include "messages/sms_templates/ui/sms_templates_area.h"
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/route_table.h"
#include "messages/ui/sms_area.h"
#include "testing/declared_routes.h"
#include "purchases/data/purchase_models.h"
#include "purchases/data/purchase_return_models.h"
#include "labels/ui/labels_route_args.h"
#include "printing/ui/printing_route_args.h"
#include "purchase_orders/ui/purchase_order_route_args.h"
#include "sales/ui/sale_route_args.h"
#include "settings/ui/settings_route_args.h"
#include "stock/ui/stock_route_args.h"
#include "catalogue/ui/catalogue_route_args.h"
#include "cash/ui/cash_route_args.h"
#include "expenses/ui/expenses_route_args.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>

using namespace core;
using messages::SmsTemplateFallbackPage;

namespace {

// A non-empty Ref<T> for a record type that is only declared: never dereferenced.
template <typename T>
Ref<T> fakeRef() {
    // The static belongs to one instantiation, so each T has its own anchor and repeated calls for
    // the same T return the same pointer. That keeps the value equal across the separate tables
    // allRows() builds.
    static const auto anchor = std::make_shared<int>(0);
    // The Ref shares ownership of the int and merely points at it as a T. What gets destroyed in
    // the end is the int, so T may stay an incomplete type here. Reading through the pointer would
    // be undefined behaviour, which limits these values to code that checks presence and type.
    return Ref<T>(anchor, reinterpret_cast<const T*>(anchor.get()));
}

// Both rights are granted, so a route that receives this value has no reason in the permission
// itself to refuse.
MenuPermission somePermission() {
    MenuPermission p;
    p.id = "mp-1";
    p.name = "Sales";
    p.isRead = p.isWrite = true;
    p.roleId = "role-1";
    p.menuId = "menu-1";
    return p;
}

using Values = QMap<QString, std::any>;

// Extras as a test writes them, so that a key can be taken out again.
struct X {
    // Selects which of the two fields below extras() reads; the other one is ignored. Changing
    // values on an X of kind none or value therefore has no effect on what the route receives.
    RouteExtras::Kind kind = RouteExtras::Kind::none;
    Values values;
    std::any whole;
    // Turns the editable form into the object a route takes. An empty map stays a map here and
    // does not collapse to none(), a difference that some rows depend on.
    RouteExtras extras() const {
        switch (kind) {
            case RouteExtras::Kind::map:
                return RouteExtras::map(values);
            case RouteExtras::Kind::value:
                return RouteExtras::value(whole);
            case RouteExtras::Kind::none:
                break;
        }
        // Reached by kind none through the break, and it also gives the function a return value
        // after the switch.
        return RouteExtras::none();
    }
    // Works on a copy, so the Row's good set stays whole for the next key to be tried. The kind is
    // kept: taking the last key out leaves an empty map, not "no extras". A key that is not there
    // is ignored.
    X without(const QString& key) const {
        X copy = *this;
        copy.values.remove(key);
        return copy;
    }
    // Inserts the key or replaces the value it already holds, again on a copy. The tests use it
    // both to spoil an existing key and to add a permission to routes whose good set has none.
    X with(const QString& key, std::any value) const {
        X copy = *this;
        copy.values.insert(key, std::move(value));
        return copy;
    }
};
// M builds map extras. std::any keeps the exact type it is given, so text in the rows is wrapped
// in QString(...); a bare literal would be stored as a const char* and would no longer match a
// cast to QString.
X M(Values values) { return X{RouteExtras::Kind::map, std::move(values), {}}; }
// V builds extras that are one single value, for routes that take their argument whole instead of
// by key.
X V(std::any value) { return X{RouteExtras::Kind::value, {}, std::move(value)}; }

// The session the fixture hands to the registry. The signed-in user matters to the expectations:
// pin_entry is listed as accepted without extras because of it, so signing the user out here would
// put that row in doubt.
RouteSession signedIn() {
    RouteSession s;
    s.userSignedIn = true;
    s.userId = "u-2f7abc";
    s.userPhone = "01711000000";
    s.businessId = "b-1";
    s.sendSms = true;
    return s;
}

// How the permission reaches a route.
enum class Perm {
    // These values pick the expected outcome in the missing-key test and in the wrong-kind test.
    // With none, the permission key is not added to the keys that are taken out, even if the good
    // set carries one, as the "reports" row does.
    none,       // not read from the extras
    // A value of another type is reported as invalid, while an absent key or a std::monostate is
    // reported as missing.
    required,   // every caller passes it; checked
    // Differs from required in one case: a value of another type is reported as missing too, not
    // as invalid.
    elseError,  // required, else error page
    // Absent, of another type or holding nothing, the result is the same fallback page, so no
    // error type is compared.
    fallback,   // required, else the fallback page
    // A std::monostate opens the screen, but leaving the key out is an invalid argument. Absent
    // and empty are thus two different cases for this value.
    orNothing,  // the key must be there, holding a permission or nothing
};

// What the route does with RouteExtras::none(). It says nothing about an incomplete map: pin_entry
// is accepted with no extras at all, yet a map lacking "salt" must still give the missing-argument
// error.
enum class NoExtras { refused, accepted };

// One route and what is expected of it. The rows are filled by position, so a field that is added
// or moved here has to be added or moved in the whole list below.
struct Row {
    // The bare route name without a leading slash. It is used for the lookup, compared with the
    // name the placeholder page reports, and shown in the trace of a failing check.
    const char* name;
    WindowKind window;
    // Compared with the entry's keyRule in the table test; it has no part in opening the page.
    PageKeyRule key;
    Perm perm;
    // Complete extras with which the route must open. The failure tests start from this set and
    // change one key at a time, so an error can be put down to that key.
    X good;
    // Keys (besides "permission") that the route cannot do without.
    QStringList needed;
    // Kept apart from needed because a route may refuse none() without requiring any single key.
    // "cash_out" is such a case: its good set is an empty map, its needed list is empty, and no
    // extras at all is still refused.
    NoExtras noExtras;
};

const auto full = WindowKind::fullWindow;
const auto frame = WindowKind::frame;
const auto plain = PageKeyRule::none;
// Means that no extras object is given. It is not the same as M({}), which passes a map without
// keys: "item_details" opens with M({}) but is refused with none().
const X noneX{};
// The permission already wrapped as std::any, ready to be a map value; the rows take copies. It is
// defined after somePermission() and is initialised before any test body runs.
const std::any P = somePermission();

// A period covering January 2026, from the 1st at 00:00 to the 31st at 23:59. It is returned as
// std::any holding a uikit::DateRange, so it fits straight into a map under "date_time_scope".
std::any range() {
    return uikit::DateRange{QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 1, 31), QTime(23, 59))};
}

// Every route of the application with a good set of extras for it.
std::vector<Row> allRows() {
    // Short names that keep the last column narrow: A opens without extras, R is refused.
    const auto A = NoExtras::accepted;
    const auto R = NoExtras::refused;
    // Columns are name, window, key rule, permission rule, good extras, needed keys, and the
    // result without extras. Keys that appear in the good set but not in needed, such as "pop" or
    // "from_party", are optional and are not tried as missing. A needed "permission" is not listed
    // either, as the fourth column covers it. An optional value may be std::monostate, meaning
    // that the key is there and holds nothing, as "entry" does for "damaged_product_entry".
    std::vector<Row> rows = {
        // Accounts, business, settings and system.
        {"error_page", full, plain, Perm::none, noneX, {}, A},
        {"onboarding", full, plain, Perm::none, noneX, {}, A},
        {"select_business", full, plain, Perm::none, noneX, {}, A},
        {"otp_verification",
         full,
         plain,
         Perm::none,
         M({{"from", QString("from_sign_in")}, {"userPhone", QString("017")}}),
         {"from", "userPhone"},
         R},
        {"pin_set",
         full,
         plain,
         Perm::none,
         M({{"from", QString("from_sign_in")}, {"salt", QString("s")}, {"userPhone", QString("017")}}),
         {"from", "salt", "userPhone"},
         R},
        {"pin_entry",
         full,
         plain,
         Perm::none,
         M({{"from", QString("from_sign_in")}, {"userPhone", QString("017")}, {"salt", QString("s")}}),
         {"from", "userPhone", "salt"},
         A},  // no extras with a signed-in user: the initial route's case
        {"sign_in", full, plain, Perm::none, noneX, {}, A},
        {"sign_up", full, plain, Perm::none, M({{"userPhone", QString("017")}}), {}, A},
        {"change_pin_code", frame, plain, Perm::none, noneX, {}, A},
        {"user_profile", frame, plain, Perm::none, noneX, {}, A},
        {"referral_info", frame, plain, Perm::none, noneX, {}, A},
        {"business_management", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"business_details", frame, plain, Perm::none, V(fakeRef<accounts::UserBusinessItem>()), {}, R},
        {"business_profile", frame, plain, Perm::none, noneX, {}, A},
        {"user_management", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"user_entry", frame, plain, Perm::none, M({{"entry", fakeRef<accounts::BusinessUserModel>()}}), {}, A},
        {"close_financial_year", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"settings", frame, plain, Perm::none, noneX, {}, A},
        {"setting_details", frame, plain, Perm::none, V(fakeRef<settings::SettingItem>()), {}, R},
        {"invoice_template", frame, plain, Perm::none, noneX, {}, A},
        {"pay_mode_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"pay_mode_entry",
         frame,
         plain,
         Perm::none,
         M({{"payMode", fakeRef<settings::PayMode>()}, {"names", QStringList{"Cash", "Bank"}}}),
         {"names"},
         R},
        {"pay_mode_details", frame, plain, Perm::none, M({{"entry", fakeRef<settings::PayMode>()}}), {"entry"}, R},
        {"additional_charge_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"dashboard", frame, plain, Perm::none, noneX, {}, A},
        {"help_and_support", frame, plain, Perm::none, noneX, {}, A},
        {"video_tutorial", frame, plain, Perm::none, noneX, {}, A},
        {"data_backup", frame, plain, Perm::none, noneX, {}, A},
        {"import_product", frame, plain, Perm::none, noneX, {}, A},
        {"print_invoice", frame, plain, Perm::none, V(fakeRef<printing::InvoicePdfBuilder>()), {}, R},
        {"barcode_label_print", frame, plain, Perm::none, noneX, {}, A},
        {"barcode_label_design",
         frame,
         plain,
         Perm::none,
         M({{"barcodeLabelEntryRecord", fakeRef<labels::BarcodeLabelEntry>()}}),
         {"barcodeLabelEntryRecord"},
         R},
        {"payment_gateway",
         frame,
         plain,
         Perm::orNothing,
         M({{"packageId", QString("pk-1")},
            {"packageName", QString("SMS-Bundle")},
            {"amount", 250.0},
            {"purchaseType", messages::InAppPurchaseType::smsBundle},
            {"permission", P}}),
         {"packageId", "packageName", "amount", "purchaseType"},
         R},
        {"mobile_banking", frame, plain, Perm::none, noneX, {}, A},
        {"cash_bank_accounts", frame, plain, Perm::none, noneX, {}, A},

        // Products, catalogue, stock and warranty.
        {"product_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"product_entry", frame, plain, Perm::none, M({{"productId", QString("p-1")}, {"pop", true}}), {}, A},
        {"product_details",
         frame,
         plain,
         Perm::elseError,
         M({{"productId", QString("p-1")}, {"permission", P}}),
         {"productId"},
         R},
        {"product_excel_import", frame, plain, Perm::none, noneX, {}, A},
        {"product_bulk_updates", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"serial_number", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"item_details", frame, plain, Perm::none, M({}), {}, R},
        {"product_category_list", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"product_category_details",
         frame,
         plain,
         Perm::elseError,
         M({{"permission", P}, {"entry", fakeRef<catalogue::ProductCategory>()}}),
         {"entry"},
         R},
        {"product_brand_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"product_brand_details",
         frame,
         plain,
         Perm::elseError,
         M({{"entry", fakeRef<catalogue::ProductBrand>()}, {"permission", P}}),
         {"entry"},
         R},
        {"generic_name", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"units", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"unit_details",
         frame,
         plain,
         Perm::elseError,
         M({{"entry", fakeRef<catalogue::Unit>()}, {"permission", P}}),
         {"entry"},
         R},
        {"add_unit", frame, plain, Perm::none, noneX, {}, A},
        {"services", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"service_entry", frame, plain, Perm::none, M({{"entry", fakeRef<catalogue::Service>()}}), {}, R},
        {"service_details", frame, plain, Perm::required, M({{"permission", P}, {"id", QString("sv-1")}}), {"id"}, R},
        {"stock_list",
         frame,
         PageKeyRule::fromRedirect,
         Perm::none,
         M({{"redirect_from", QString("from_stock")}}),
         {"redirect_from"},
         R},
        {"stock_details", frame, plain, Perm::none, V(QString("p-1")), {}, R},
        {"stock_summary", frame, plain, Perm::none, noneX, {}, A},
        {"expiring_product_list",
         frame,
         PageKeyRule::fromRedirect,
         Perm::none,
         M({{"redirect_from", QString("from_expiring_products")}}),
         {"redirect_from"},
         R},
        {"damaged_product_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"damaged_product_entry",
         frame,
         plain,
         Perm::none,
         M({{"entry", std::monostate{}}, {"product", fakeRef<products::Product>()}}),
         {},
         A},
        {"stock_adjustment", frame, plain, Perm::none, noneX, {}, A},
        {"stock_adjustment_history", frame, plain, Perm::none, noneX, {}, A},
        {"bulk_stock_adjustment", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"reuse_product_history", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"reuse_product_record_entry",
         frame,
         plain,
         Perm::none,
         M({{"party", fakeRef<parties::Party>()}, {"entry", fakeRef<stock::ReuseProductRecord>()}}),
         {},
         A},
        {"warranty_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"warranty_entry", frame, plain, Perm::none, noneX, {}, A},
        {"warranty_details", frame, plain, Perm::none, V(QString("wd-1")), {}, R},

        // SMS, notes and reminders.
        {"sms_template", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"sms_template_entry",
         frame,
         plain,
         Perm::fallback,
         M({{"type", messages::SmsTemplateType::greeting}, {"entry", std::monostate{}}, {"permission", P}}),
         {"type"},
         R},
        {"sms_preview",
         frame,
         plain,
         Perm::none,
         V(messages::SmsPreviewRequest{"b-1", {fakeRef<messages::DueSmsParty>()}, "u-1"}),
         {},
         R},
        {"sms_histories", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"note_entry", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"note_details", frame, plain, Perm::required, M({{"entry", QString("n-1")}, {"permission", P}}), {"entry"}, R},
        {"note_entry_form", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"reminder_list", frame, plain, Perm::none, noneX, {}, A},

        // Sales, returns, parties and payments.
        {"sale_list", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"sale_entry",
         frame,
         PageKeyRule::uniquePerNavigation,
         Perm::required,
         M({{"entry", fakeRef<sales::Sale>()}, {"permission", P}, {"from_party", fakeRef<parties::Party>()}}),
         {},
         R},
        {"quick_sale",
         frame,
         PageKeyRule::uniquePerNavigation,
         Perm::none,
         M({{"entry", fakeRef<sales::Sale>()}, {"from_party", fakeRef<parties::Party>()}}),
         {},
         A},
        {"sale_details",
         frame,
         plain,
         Perm::required,
         M({{"entry", fakeRef<sales::Sale>()}, {"permission", P}}),
         {"entry"},
         R},
        {"total_sale_list",
         frame,
         plain,
         Perm::none,
         M({{"type", sales::SaleType::due},
            {"date_time_scope", range()},
            {"partyId", QString("pa-1")},
            {"mode", QString("cash")}}),
         {"type"},
         R},
        {"sale_return_list", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"sale_return_entry", frame, plain, Perm::none, V(fakeRef<returns::SaleReturn>()), {}, A},
        {"sale_return_details",
         frame,
         plain,
         Perm::required,
         M({{"entry", fakeRef<returns::SaleReturn>()}, {"permission", P}}),
         {"entry"},
         R},
        {"total_sale_return", frame, plain, Perm::none, M({{"type", returns::SaleReturnType::all}}), {"type"}, R},
        {"installment", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"party_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"party_entry", frame, plain, Perm::none, V(fakeRef<parties::Party>()), {}, A},
        {"party_details",
         frame,
         plain,
         Perm::required,
         M({{"party", fakeRef<parties::Party>()}, {"permission", P}}),
         {"party"},
         R},
        // The parties area's own reading (parsePaymentList): a permission of another kind is missing.
        {"party_payment",
         frame,
         plain,
         Perm::elseError,
         M({{"redirect_from", parties::PaymentType::received}, {"permission", P}}),
         {"redirect_from"},
         R},
        {"add_new_party_payment",
         frame,
         plain,
         Perm::none,
         M({{"type", parties::PaymentType::party},
            {"entry", fakeRef<parties::PartyPayment>()},
            {"from_party", fakeRef<parties::Party>()},
            {"pop", true}}),
         {"type"},
         R},
        {"payment_details",
         frame,
         plain,
         Perm::required,
         M({{"entry", QString("pay-1")}, {"permission", P}}),
         {"entry"},
         R},
        {"total_payment", frame, plain, Perm::none, M({{"type", parties::PaymentType::party}}), {"type"}, R},
        {"total_receivable", frame, plain, Perm::none, noneX, {}, A},
        {"total_payable", frame, plain, Perm::none, noneX, {}, A},

        // Purchases, cash and expenses.
        {"purchase_list", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"purchase_entry",
         frame,
         plain,
         Perm::required,
         M({{"entry", fakeRef<purchases::Purchase>()},
            {"permission", P},
            {"from_party", fakeRef<parties::Party>()},
            {"pop", false}}),
         {},
         R},
        {"purchase_details",
         frame,
         plain,
         Perm::required,
         M({{"entry", fakeRef<purchases::Purchase>()}, {"permission", P}}),
         {"entry"},
         R},
        {"total_purchase_list", frame, plain, Perm::none, M({{"type", purchases::PurchaseType::cash}}), {"type"}, R},
        {"purchase_return_list", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"purchase_return_entry",
         frame,
         plain,
         Perm::none,
         M({{"entry", fakeRef<purchases::PurchaseReturn>()}}),
         {},
         R},
        {"purchase_return_details",
         frame,
         plain,
         Perm::required,
         M({{"permission", P}, {"entry", fakeRef<purchases::PurchaseReturn>()}}),
         {"entry"},
         R},
        {"total_purchase_return",
         frame,
         plain,
         Perm::none,
         M({{"type", purchases::PurchaseReturnType::due}}),
         {"type"},
         R},
        {"purchase_sms", frame, plain, Perm::elseError, M({{"permission", P}}), {}, R},
        {"purchase_order_entry",
         frame,
         plain,
         Perm::required,
         M({{"permission", P}, {"entry", fakeRef<purchase_orders::PurchaseOrder>()}}),
         {},
         R},
        {"total_purchase_order_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"invoice_scan", frame, plain, Perm::none, noneX, {}, A},
        {"invoice_scan_review", frame, plain, Perm::none, M({{"entry", QString("scan-1")}}), {}, A},
        {"cash_in", frame, plain, Perm::none, M({{"date_time_scope", range()}}), {}, R},
        {"cash_out", frame, plain, Perm::none, M({}), {}, R},
        {"cash_in_hand", frame, plain, Perm::none, M({{"mode", QString("bank")}}), {"mode"}, R},
        {"cash_counter_list", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"fund_transfer", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"fund_transfer_entry", frame, plain, Perm::none, M({{"entry", fakeRef<cash::FundTransfer>()}}), {}, R},
        {"fund_transfer_details",
         frame,
         plain,
         Perm::none,
         M({{"entry", fakeRef<cash::FundTransfer>()}}),
         {"entry"},
         R},
        {"owner_cash_in_out_list",
         frame,
         PageKeyRule::fromRedirect,
         Perm::required,
         M({{"redirect_from", QString("as_owner_cash_in")}, {"permission", P}}),
         {"redirect_from"},
         R},
        {"owner_cash_in_out_entry",
         frame,
         plain,
         Perm::none,
         M({{"entry", fakeRef<cash::OwnerCashEntry>()}, {"isCashIn", true}}),
         {"isCashIn"},
         R},
        {"owner_cash_in_out_details",
         frame,
         plain,
         Perm::required,
         M({{"entry", fakeRef<cash::OwnerCashRecord>()}, {"permission", P}}),
         {"entry"},
         R},
        {"total_owner_cash_in_out_list",
         frame,
         plain,
         Perm::required,
         M({{"redirect_from", QString("as_total_owner_cash_out")}, {"date_time_scope", range()}, {"permission", P}}),
         {"redirect_from"},
         R},
        {"expense", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"other_expense_entry",
         frame,
         plain,
         Perm::none,
         M({{"entry", fakeRef<expenses::ExpenseIncomeEntry>()}}),
         {},
         R},
        {"expense_details",
         frame,
         plain,
         Perm::required,
         M({{"entry", QString("ex-1")}, {"permission", P}}),
         {"entry"},
         R},
        {"expense_type", frame, plain, Perm::none, noneX, {}, A},
        {"other_income", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
        {"other_income_entry", frame, plain, Perm::none, M({}), {}, R},
        {"income_details",
         frame,
         plain,
         Perm::none,
         M({{"entry", fakeRef<expenses::ExpenseIncomeEntry>()}}),
         {"entry"},
         R},
        {"other_income_type", frame, plain, Perm::none, noneX, {}, A},
        {"total_other_expense",
         frame,
         plain,
         Perm::none,
         M({{"isExpense", false}, {"mode", QString("cash")}}),
         {"isExpense"},
         R},

        // Reports.
        {"reports", frame, plain, Perm::none, M({{"id", QString("menu-reports")}, {"permission", P}}), {"id"}, R},
        {"sale_and_purchase_report", frame, plain, Perm::none, M({{"entry", QString("sales_report")}}), {}, R},
        {"item_wise_sales_purchase_report", frame, plain, Perm::none, M({{"entry", QString("x")}}), {}, A},
        {"book_report", frame, plain, Perm::none, M({{"entry", QString("day_book_report")}}), {}, A},
        {"cash_flow", frame, plain, Perm::required, M({{"permission", P}}), {}, R},
    };
    // These reports share one expectation, so they are written as names only: shown in the frame,
    // no key rule, no permission, and open without extras. A report that starts to need an
    // argument has to move to the list above with its own good set.
    for (const char* name : {"sale_details_report",
                             "sale_purchase_by_party",
                             "brand_wise_sales_report",
                             "brand_wise_purchase_report",
                             "brand_wise_stock_report",
                             "brand_wise_low_stock_report",
                             "total_discount_report",
                             "profit_loss",
                             "item_wise_profit_loss_report",
                             "invoice_wise_profit_loss",
                             "party_statement",
                             "party_statement_details",
                             "party_by_item_report",
                             "item_by_party_report",
                             "all_parties_report",
                             "daily_transaction_report",
                             "cash_bank_ledger",
                             "cash_register_report",
                             "expense_report",
                             "expense_category_report",
                             "user_wise_transaction_report"})
        rows.push_back({name, frame, plain, Perm::none, noneX, {}, A});
    // The list is built anew on each call, so a test may change its rows without touching those of
    // another test.
    return rows;
}

}  // namespace

namespace {

// What open() learned about a page, copied out because the page is deleted before the result is
// compared.
struct Outcome {
    // The default, other, also stands for a null page: qobject_cast of a null pointer gives null,
    // so no branch in open() changes it.
    enum Kind { notAvailable, error, fallback, other } kind = other;
    // The error type and the scope below carry meaning for kind error alone. Other kinds keep
    // these defaults, which look like a real "missing argument" error, so kind has to be checked
    // first.
    ErrorType type = ErrorType::missing;
    ErrorScope scope = ErrorScope::argument;
    // Filled for notAvailable and left empty for the other kinds.
    QString routeName;
};

// Lets the checks print a readable result with "<< out". It sits in the same namespace as Outcome
// so that the lookup by argument type finds it.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    // Indexed by the enum value, so the order must follow Outcome::Kind exactly; a new kind needs
    // its text at the same position or the index runs past the end.
    static const char* kinds[] = {"notAvailable", "error", "fallback", "other"};
    os << kinds[o.kind];
    // Details are added for the kinds that fill them, which keeps the default error type out of
    // the text for a placeholder page.
    if (o.kind == Outcome::error)
        os << " " << qPrintable(errorTypeText(o.type)) << " " << qPrintable(errorScopeText(o.scope));
    if (o.kind == Outcome::notAvailable) os << " " << qPrintable(o.routeName);
    return os;
}

// GoogleTest creates a new fixture for each TEST_F, so the session, the navigator and the table
// start afresh and no test depends on what another one opened.
class RouteTableTest : public ::testing::Test {
protected:
    // Builds the table in three steps: declare the areas, attach the one page that behaves
    // differently, then take the finished routes. The checks made here run again for each test,
    // since they are part of its set-up.
    RouteTableTest() : navigator(Navigator::Options{}), context{navigator} {
        // Every area's declared routes, no page attached: each route reads its extras with the
        // parser its area declares it with, and good extras show the "not available yet" page.
        AreaRegistry registry([this] { return session; }, repositories);
        for (const AreaRoutes& area : testing_support::areaRouteDeclarations()) {
            // Opens the area before anything is attached to it. The attach below falls in the same
            // pass of the loop, while its own area is the current one.
            registry.beginArea(area);
            // The template editor without its type or permission offers only the way back.
            if (area.area == QLatin1String("sms_templates"))
                registry.attach(messages::routes::smsTemplateEntry,
                                [](RouteContext& context, const messages::SmsTemplateEntryRouteArgs& args) -> QWidget* {
                                    // An empty args.args means the parser could not put together
                                    // the template's arguments. This branch is what gives the
                                    // fallback outcome for a lost type, a lost permission or a
                                    // permission of the wrong kind.
                                    if (!args.args) return new SmsTemplateFallbackPage(context.navigator);
                                    // The name must equal the row's name, because the good-extras
                                    // test compares it with what the page reports.
                                    return new NotAvailablePage(QStringLiteral("sms_template_entry"));
                                });
        }
        // No name declared twice, no foreign or misspelt attach: only the pages left out here.
        for (const QString& problem : registry.problems())
            EXPECT_TRUE(problem.endsWith(QLatin1String("has no builder."))) << problem.toStdString();
        // Taken last, so that the attached template page is part of the table. The registry itself
        // is local and ends with the constructor; the tests work on the table alone.
        table = registry.routes();
    }

    // Looks a route up by its bare name and returns a reference into the table, valid as long as
    // the table is not changed.
    const RouteEntry& route(const char* name) {
        const RouteEntry* entry = findRoute(table, QString::fromLatin1(name));
        // A reference cannot express "not found", so an unknown name throws. GoogleTest reports
        // the exception as a failure of the running test, with the name in the message, instead of
        // going on with a null pointer.
        if (!entry) throw std::runtime_error(std::string("no route ") + name);
        return *entry;
    }

    // Builds the page for a route and sorts it by its class. Good and bad extras take the same
    // path through the entry's build function, so what a test sees is the combined result of the
    // parser and the page choice.
    Outcome open(const char* name, const RouteExtras& extras) {
        // The page has no other owner here, and the unique_ptr deletes it on return. Everything a
        // test needs must therefore be copied into the Outcome first.
        std::unique_ptr<QWidget> page(route(name).build(context, extras));
        Outcome out;
        // The type and scope are read from the page itself, so the tests can tell a missing value
        // from an invalid one, and a fault in one argument from a fault of the whole route.
        if (auto* error = qobject_cast<ErrorPage*>(page.get())) {
            out.kind = Outcome::error;
            out.type = error->type();
            out.scope = error->scope();
        } else if (auto* na = qobject_cast<NotAvailablePage*>(page.get())) {
            out.kind = Outcome::notAvailable;
            out.routeName = na->routeName();
        } else if (qobject_cast<SmsTemplateFallbackPage*>(page.get())) {
            out.kind = Outcome::fallback;
        }
        return out;
    }

    // Checks the kind before the details. An Outcome of kind other holds the defaults missing and
    // argument, and would pass as a missing-argument error if type and scope were compared alone.
    // The scope defaults to argument, the usual case in these tests.
    static bool isError(const Outcome& o, ErrorType type, ErrorScope scope = ErrorScope::argument) {
        return o.kind == Outcome::error && o.type == type && o.scope == scope;
    }

    // The registry's callback reads this member when it is called, not a copy taken at
    // construction. It is declared before the table, so it is destroyed after it.
    RouteSession session = signedIn();
    Providers repositories;
    // Must stay above context, which is constructed from it: members are initialised in the order
    // of declaration, whatever the order in the constructor's list.
    Navigator navigator;
    RouteContext context;
    RouteTable table;
};

}  // namespace

TEST_F(RouteTableTest, HoldsEveryRouteOnceWithItsPathAndWindow) {
    const std::vector<Row> rows = allRows();
    // A fixed total makes adding or removing a route a deliberate change. The next line then
    // demands the same number of rows, so a new route without its row fails here.
    EXPECT_EQ(table.size(), 153) << "the screens of every area, the video tutorials and the unit entry";
    EXPECT_EQ(int(rows.size()), table.size());
    QSet<QString> names;
    QSet<QString> fullWindow;
    for (const RouteEntry& entry : table) {
        // Checked before the insert, so the second entry of the same name is the one reported.
        EXPECT_FALSE(names.contains(entry.name)) << qPrintable(entry.name);
        names.insert(entry.name);
        EXPECT_EQ(entry.path(), "/" + entry.name);
        EXPECT_TRUE(entry.build) << qPrintable(entry.name);
        // Collected from the table, not from the rows, and compared as a set below. A route that
        // wrongly takes the full window shows up there even if its row has the same mistake.
        if (entry.window == WindowKind::fullWindow) fullWindow.insert(entry.name);
    }
    EXPECT_EQ(fullWindow, (QSet<QString>{"error_page", "onboarding", "select_business", "otp_verification", "pin_set",
                                         "pin_entry", "sign_in", "sign_up"}));
    // The error page has to be the first entry; this is the one place where the order of the table
    // is checked.
    EXPECT_EQ(table.front().name, "error_page");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Looks up by path, with the slash, while route() uses the bare name. Both forms have to
        // lead to an entry.
        const RouteEntry* entry = findRoute(table, QString("/") + row.name);
        // ASSERT and not EXPECT, because the next lines dereference the entry. A failure ends this
        // test at once, leaving the later rows unchecked.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->window, row.window);
        EXPECT_EQ(entry->keyRule, row.key);
    }
    // Compares with the separately gathered list of declarations, so a route lost while the table
    // is built is noticed.
    EXPECT_EQ(testing_support::declaredRoutes().size(), table.size());
}

TEST_F(RouteTableTest, GoodExtrasOpenTheScreen) {
    for (const Row& row : allRows()) {
        SCOPED_TRACE(row.name);
        const Outcome out = open(row.name, row.good.extras());
        // The error page is its own good result. Opened without extras it reports a missing value
        // for the route as a whole, so it cannot give the placeholder outcome expected of the
        // others.
        if (QLatin1String(row.name) == QLatin1String("error_page")) {
            EXPECT_TRUE(isError(out, ErrorType::missing, ErrorScope::route)) << out;
            continue;
        }
        EXPECT_EQ(out.kind, Outcome::notAvailable) << out;
        // The kind alone would also pass if a name led to another route's placeholder; the
        // reported name ties the page to the row.
        EXPECT_EQ(out.routeName, row.name);
    }
}

TEST_F(RouteTableTest, EachMissingRequiredExtraShowsTheErrorPage) {
    int checked = 0;
    for (const Row& row : allRows()) {
        // A copy of the needed keys, to which the permission is added if the row's rule reads it.
        // "payment_gateway" thus gets five attempts: its four needed keys and the permission.
        QStringList keys = row.needed;
        if (row.perm != Perm::none) keys << "permission";
        for (const QString& key : keys) {
            SCOPED_TRACE(std::string(row.name) + " without " + key.toStdString());
            // Takes out one key and leaves the rest good. For "pin_entry" without "salt", the
            // route receives a map with "from" and "userPhone" and must answer with a missing
            // argument, although it opens with no extras at all.
            const Outcome out = open(row.name, row.good.without(key).extras());
            ++checked;
            // The rule chosen for the permission also decides the result for the route's other
            // keys. "sms_template_entry" without "type" gives the fallback page, and
            // "payment_gateway" without "amount" gives invalid, just as they do without the
            // permission.
            if (row.perm == Perm::fallback)
                EXPECT_EQ(out.kind, Outcome::fallback) << out;
            else if (row.perm == Perm::orNothing)
                EXPECT_TRUE(isError(out, ErrorType::invalid)) << out;
            else
                EXPECT_TRUE(isError(out, ErrorType::missing)) << out;
        }
    }
    // Guards against a pass that tested next to nothing, for instance after the needed lists were
    // emptied by mistake. It is a lower bound, so new rows do not require a change.
    EXPECT_GT(checked, 90);
}

TEST_F(RouteTableTest, PermissionOfTheWrongKindOrHoldingNothing) {
    for (const Row& row : allRows()) {
        // Rows of another kind are left out because with() changes the map values, which extras()
        // does not read for them; the route would simply get its good extras again.
        if (row.good.kind != RouteExtras::Kind::map) continue;
        SCOPED_TRACE(row.name);
        // A string under the permission key stands for the wrong type. The other keys stay good,
        // so the result depends on the permission alone.
        const Outcome wrongKind = open(row.name, row.good.with("permission", QString("sales")).extras());
        // A std::monostate is a key that is present but holds nothing, a different case from the
        // absent key tried in the test before this one.
        const Outcome nothing = open(row.name, row.good.with("permission", std::monostate{}).extras());
        // The same two inputs give different answers by rule: the string is invalid for required
        // and missing for elseError, while the empty value opens the screen under orNothing and no
        // other rule that reads the permission.
        switch (row.perm) {
            case Perm::none:  // not read: whatever the key holds, the screen opens
                EXPECT_EQ(wrongKind.kind, Outcome::notAvailable) << wrongKind;
                break;
            case Perm::required:
                EXPECT_TRUE(isError(wrongKind, ErrorType::invalid)) << wrongKind;
                EXPECT_TRUE(isError(nothing, ErrorType::missing)) << nothing;
                break;
            case Perm::elseError:
                EXPECT_TRUE(isError(wrongKind, ErrorType::missing)) << wrongKind;
                EXPECT_TRUE(isError(nothing, ErrorType::missing)) << nothing;
                break;
            case Perm::fallback:
                EXPECT_EQ(wrongKind.kind, Outcome::fallback) << wrongKind;
                EXPECT_EQ(nothing.kind, Outcome::fallback) << nothing;
                break;
            case Perm::orNothing:
                EXPECT_TRUE(isError(wrongKind, ErrorType::invalid)) << wrongKind;
                EXPECT_EQ(nothing.kind, Outcome::notAvailable) << nothing;
                break;
        }
    }
}

TEST_F(RouteTableTest, NoExtrasOrExtrasOfAnotherShapeNeverCrash) {
    for (const Row& row : allRows()) {
        SCOPED_TRACE(row.name);
        const QLatin1String name(row.name);
        // No extras object at all, which differs from an empty map. The expected result comes from
        // noExtras first, and the routes with an answer of their own are picked out by name after
        // that.
        const Outcome out = open(row.name, RouteExtras::none());
        // Leaves the error page out of the rest of the loop; its result without extras is covered
        // by the good-extras test, as its good set is none.
        if (name == QLatin1String("error_page")) continue;
        if (row.noExtras == NoExtras::accepted) {
            EXPECT_EQ(out.kind, Outcome::notAvailable) << out;
        } else if (name == QLatin1String("sms_template_entry")) {
            EXPECT_EQ(out.kind, Outcome::fallback) << out;
        } else if (name == QLatin1String("item_details") || name == QLatin1String("sale_and_purchase_report")) {
            // The fault lies with the route as a whole and not with one argument. Neither row
            // lists a needed key, so the scope is part of what is checked.
            EXPECT_TRUE(isError(out, ErrorType::missing, ErrorScope::route)) << out;
        } else if (name == QLatin1String("payment_gateway")) {
            // Follows the same rule as a single lost key for this route: invalid, where the
            // remaining refused routes report missing.
            EXPECT_TRUE(isError(out, ErrorType::invalid)) << out;
        } else {
            EXPECT_TRUE(isError(out, ErrorType::missing)) << out;
        }
        // A single value where a map is read, a map where a value is read, keys of the wrong kind.
        EXPECT_NE(open(row.name, RouteExtras::value(42)).kind, Outcome::other);
        // From here on either an error or an opened screen will do, since a route that reads no
        // extras may ignore them. Ruled out is the outcome other, which means no page or one of an
        // unknown class.
        EXPECT_NE(open(row.name, RouteExtras::map({{"unexpected", 1}})).kind, Outcome::other);
        // Spoils one key at a time with a float. No good set holds a float, not even "amount",
        // whose 250.0 is a double, so the type really changes for each key. Rows without map
        // values have no keys and skip this loop.
        for (const QString& key : row.good.values.keys())
            EXPECT_NE(open(row.name, row.good.with(key, 3.5f).extras()).kind, Outcome::other) << qPrintable(key);
    }
}
