#include "accounts/ui/account_route_args.h"
#include "cash/ui/cash_route_args.h"
#include "expenses/ui/expenses_route_args.h"
#include "labels/ui/labels_route_args.h"
#include "returns/data/sale_return_models.h"
#include "parties/data/payment_models.h"
#include "messages/sms_templates/data/sms_template_models.h"
#include "messages/sms_templates/ui/sms_template_declared_routes.h"
#include "messages/sms_templates/ui/sms_templates_area.h"
#include "core/navigation/area_registry.h"
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/route_table.h"
#include "catalogue/ui/catalogue_route_args.h"
#include "catalogue/ui/unit_service_routes.h"
#include "messages/notes/ui/notes_area.h"
#include "messages/ui/sms_area.h"
#include "parties/ui/parties_area.h"
#include "products/ui/product_entry_area.h"
#include "products/ui/product_screens_area.h"
#include "purchases/ui/purchases_area.h"
#include "reports/ui/reports_area.h"
#include "reports/ui/stock_report_routes.h"
#include "returns/ui/returns_area.h"
#include "testing/declared_routes.h"
#include "purchases/data/purchase_models.h"
#include "purchases/data/purchase_return_models.h"
#include "sales/ui/sale_route_args.h"
#include "settings/ui/settings_route_args.h"
#include "stock/ui/stock_route_args.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace core;
// The parsers the areas declare their routes with.
using catalogue::parseProductBrandDetails;
using catalogue::parseUnitDetails;
using messages::parseNoteEntryForm;
using messages::parsePaymentGateway;
using messages::parseSmsTemplateEntryRoute;
using messages::paymentCompletedRoute;
using messages::PaymentGatewayArgs;
using messages::RouteCall;
using messages::SmsTemplateFallbackPage;
using parties::parseAddPartyPayment;
using parties::parsePartyEntry;
using parties::parsePaymentList;
using parties::parseTotalPayable;
using parties::parseTotalPayment;
using parties::parseTotalReceivable;
using products::parseProductDetails;
using products::parseProductEntry;
using purchases::parsePurchaseReturnEntry;
using purchases::parseTotalPurchaseList;
using purchases::parseTotalPurchaseReturn;
using reports::parseBookReport;
using reports::parseItemDetails;
using reports::parseItemWiseSalesPurchaseReport;
using reports::parseReports;
using reports::parseSaleAndPurchaseReport;
using returns::parseSaleReturnEntry;
using returns::parseTotalSaleReturn;
using stock::parseRedirectList;

namespace {

using Values = QMap<QString, std::any>;
// Values keep their exact type inside std::any: 150 is stored as an int and 150.0 as a double, and
// a parser asking for a double refuses the first. M({}) is a map without keys, which some routes
// accept where RouteExtras::none() is refused.
RouteExtras M(Values values) { return RouteExtras::map(std::move(values)); }

// Gives a non-null reference to a T without building one: it shares ownership of a static int and
// points at that int's address. It serves for null checks and comparisons and must not be
// dereferenced, since no T lives there. The anchor is static per T, so two calls for the same type
// compare equal.
template <typename T>
Ref<T> fakeRef() {
    static const auto anchor = std::make_shared<int>(0);
    return Ref<T>(anchor, reinterpret_cast<const T*>(anchor.get()));
}

// Unwraps accepted arguments, or throws with the error type in the text, which googletest reports
// as a failure of the running test. The result refers into parsed; when that is a temporary it
// dies at the end of the full expression, so callers copy the arguments with auto or read a field
// at once.
template <typename Args>
const Args& ok(const Parsed<Args>& parsed) {
    if (const ErrorSpec* error = parseError(parsed))
        throw std::runtime_error("unexpected error page: " + errorTypeText(error->type).toStdString());
    return std::get<Args>(parsed);
}

// Compares type and scope together, and gives false for accepted arguments too. The scope defaults
// to argument, so a refusal of the whole route has to be asked for with ErrorScope::route, as for
// item details without extras.
template <typename Args>
bool refused(const Parsed<Args>& parsed, ErrorType type, ErrorScope scope = ErrorScope::argument) {
    const ErrorSpec* error = parseError(parsed);
    return error && error->type == type && error->scope == scope;
}

MenuPermission permission(const char* id) {
    MenuPermission p;
    p.id = id;
    p.isRead = true;
    return p;
}

// A fixed local time for the kit clock; restored when the guard goes.
struct FixedClock {
    // The time is kept to the millisecond and the clock stands still until the guard goes. The
    // destructor sets an empty clock, not the one found before, so guards must not be nested: the
    // inner one would end the outer one's time as well.
    explicit FixedClock(const QDateTime& at) {
        const auto point = std::chrono::system_clock::time_point(std::chrono::milliseconds(at.toMSecsSinceEpoch()));
        uikit::setKitClock([point] { return point; });
    }
    ~FixedClock() { uikit::setKitClock({}); }
};

// Makes a QString, because a bare literal put into std::any would be stored as a const char* and
// not be found by a parser that asks for a QString.
QString S(const char* text) { return QString::fromLatin1(text); }

}  // namespace

TEST(MenuPermissionValue, EmptyMeansNoRow) {
    EXPECT_TRUE(MenuPermission{}.isEmpty());
    EXPECT_TRUE(kEmptyMenuPermission.isEmpty());
    MenuPermission p;
    // One right is enough to make the value count as a row, even with the id left blank.
    p.isPrint = true;
    EXPECT_FALSE(p.isEmpty());
    EXPECT_NE(p, MenuPermission{});
    EXPECT_EQ(permission("a"), permission("a"));
    EXPECT_NE(permission("a"), permission("b"));
}

TEST(ExtrasReader, MarksDecideBetweenMissingInvalidAndAbsent) {
    struct Case {
        const char* what;
        RouteExtras extras;
        MapMark mark;
        std::optional<ErrorType> required, elseError, optional;  // empty: accepted
    };
    // Each row lists the outcome of required, requiredElseError and optional in that order, with
    // {} for accepted. For the key k holding the int 7, required and optional report invalid while
    // requiredElseError reports missing. A key holding std::monostate or nullptr counts as absent.
    // With MapMark::optional a missing map is no error for the optional read, but it still fails
    // both required forms.
    const Case cases[] = {
        {"no extras, map required", RouteExtras::none(), MapMark::required, ErrorType::missing, ErrorType::missing,
         ErrorType::missing},
        {"no extras, map optional", RouteExtras::none(), MapMark::optional, ErrorType::missing, ErrorType::missing, {}},
        {"a single value, map optional",
         RouteExtras::value(S("x")),
         MapMark::optional,
         ErrorType::missing,
         ErrorType::missing,
         {}},
        {"key absent", M({}), MapMark::required, ErrorType::missing, ErrorType::missing, {}},
        {"key holding nothing",
         M({{"k", std::monostate{}}}),
         MapMark::required,
         ErrorType::missing,
         ErrorType::missing,
         {}},
        {"key holding nullptr", M({{"k", nullptr}}), MapMark::required, ErrorType::missing, ErrorType::missing, {}},
        {"wrong kind", M({{"k", 7}}), MapMark::required, ErrorType::invalid, ErrorType::missing, ErrorType::invalid},
        {"text", M({{"k", S("v")}}), MapMark::required, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each read gets a reader of its own, since a reader keeps its first error and would carry
        // it over to the next check.
        ExtrasReader required(c.extras, c.mark);
        required.required<QString>("k");
        ExtrasReader elseError(c.extras, c.mark);
        elseError.requiredElseError<QString>("k");
        ExtrasReader optional(c.extras, c.mark);
        const std::optional<QString> value = optional.optional<QString>("k");
        auto typeOf = [](const ExtrasReader& r) -> std::optional<ErrorType> {
            return r.error() ? std::optional(r.error()->type) : std::nullopt;
        };
        EXPECT_EQ(typeOf(required), c.required);
        EXPECT_EQ(typeOf(elseError), c.elseError);
        EXPECT_EQ(typeOf(optional), c.optional);
        // Accepted does not mean found: several rows pass the optional read without an error and
        // still give no value; just the last row yields one.
        EXPECT_EQ(value.has_value(), !c.optional && QLatin1String(c.what) == QLatin1String("text"));
    }
}

TEST(ExtrasReader, AnEmptyRecordHoldsNothingAndTheFirstFailureIsKept) {
    // A null Ref counts as nothing held, so the optional read gives neither a value nor an error.
    ExtrasReader in(M({{"entry", Ref<sales::Sale>()}, {"permission", S("wrong")}}), MapMark::required);
    EXPECT_FALSE(in.optional<Ref<sales::Sale>>("entry").has_value());
    EXPECT_FALSE(in.failed()) << (in.error() ? in.error()->data->toString().toStdString() : "");
    in.required<MenuPermission>("permission");
    // This read would fail as missing, but the invalid permission came first and stays the
    // reported error, with its key as the data.
    in.required<QString>("absent");
    ASSERT_TRUE(in.error());
    EXPECT_EQ(in.error()->type, ErrorType::invalid);
    EXPECT_EQ(in.error()->data, QVariant(S("permission")));
}

// These parsers match whole cases, chosen by from together with the texts that case needs. A text
// of the wrong type leaves the case unmatched, so userPhone as the int 17 ends in missing, where
// ExtrasReader::required would report a wrong kind as invalid.
TEST(AccountFlowRoutes, CasesMatchOnlyWithEveryTextAndTheirFrom) {
    RouteSession nobody;
    RouteSession user;
    user.userSignedIn = true;
    user.userPhone = "01712345678";

    // otp_verification
    auto otp = ok(accounts::parseOtpVerification(M({{"from", S("from_sign_in")}, {"userPhone", S("017")}})));
    EXPECT_EQ(otp.from, "from_sign_in");
    EXPECT_EQ(otp.userPhone, "017");
    EXPECT_FALSE(otp.userName);
    EXPECT_TRUE(
        ok(accounts::parseOtpVerification(M({{"from", S("from_initial_route")}, {"userPhone", S("017")}}))).userPhone ==
        "017");
    // Sign-up needs the referral code as well; without that key the case fails although the other
    // three texts are there.
    EXPECT_TRUE(refused(accounts::parseOtpVerification(
                            M({{"from", S("from_sign_up")}, {"userPhone", S("017")}, {"userName", S("Rina")}})),
                        ErrorType::missing));
    otp = ok(accounts::parseOtpVerification(
        M({{"from", S("from_sign_up")}, {"userPhone", S("017")}, {"userName", S("Rina")}, {"referralCode", S("")}})));
    EXPECT_EQ(otp.referralCode, S("")) << "an empty referral code is still a text";
    EXPECT_EQ(otp.userName, S("Rina"));
    EXPECT_TRUE(refused(accounts::parseOtpVerification(M({{"from", S("from_sign_in")}, {"userPhone", 17}})),
                        ErrorType::missing));
    EXPECT_TRUE(refused(accounts::parseOtpVerification(RouteExtras::none()), ErrorType::missing));

    // pin_entry
    auto pin = ok(accounts::parsePinEntry(
        M({{"from", S("from_sign_in")}, {"userPhone", S("017")}, {"salt", S("$2b$")}}), nobody));
    EXPECT_EQ(pin.salt, S("$2b$"));
    EXPECT_TRUE(refused(accounts::parsePinEntry(M({{"from", S("from_sign_in")}, {"userPhone", S("017")}}), nobody),
                        ErrorType::missing))
        << "no salt: case 2 takes only the business actions";
    // The two business actions stand alone: from is enough, with no phone, no salt and nobody
    // signed in.
    for (const char* from : {"from_add_new_business_user", "from_delete_business"}) {
        pin = ok(accounts::parsePinEntry(M({{"from", S(from)}}), nobody));
        EXPECT_EQ(pin.from, from);
        EXPECT_FALSE(pin.userPhone);
    }
    // With no extras the session takes over: a signed-in user gives from_initial_route and the
    // session's phone, while the same call without a user is refused.
    pin = ok(accounts::parsePinEntry(RouteExtras::none(), user));
    EXPECT_EQ(pin.from, "from_initial_route");
    EXPECT_EQ(pin.userPhone, user.userPhone);
    EXPECT_TRUE(refused(accounts::parsePinEntry(RouteExtras::none(), nobody), ErrorType::missing));

    // pin_set
    auto set = ok(accounts::parsePinSet(M({{"from", S("from_sign_in")}, {"salt", S("s")}, {"userPhone", S("017")}})));
    EXPECT_EQ(set.salt, S("s"));
    EXPECT_FALSE(set.userName);
    EXPECT_TRUE(refused(
        accounts::parsePinSet(M({{"from", S("from_delete_business")}, {"salt", S("s")}, {"userPhone", S("017")}})),
        ErrorType::missing));
    set = ok(accounts::parsePinSet(
        M({{"from", S("from_sign_up")}, {"userName", S("R")}, {"userPhone", S("017")}, {"referralCode", S("RC1")}})));
    EXPECT_EQ(set.referralCode, S("RC1"));
    EXPECT_FALSE(set.salt);
}

TEST(AccountFlowRoutes, TheErrorPageGetsTheReceivedExtras) {
    const auto parsed = accounts::parsePinSet(M({{"from", S("from_delete_business")}, {"salt", S("secret-salt")}}));
    const ErrorSpec* error = parseError(parsed);
    ASSERT_TRUE(error);
    ASSERT_TRUE(error->data);
    // Here the error data is the received map, whereas an ExtrasReader failure carries just the
    // key that failed.
    EXPECT_EQ(error->data->toMap().value("from").toString(), "from_delete_business");
}

TEST(PaymentGatewayRoute, OnlyUsableExtrasOpenThePaymentPage) {
    const Values good{{"packageId", S("pk-1")},
                      {"packageName", S("SMS-Bundle")},
                      {"amount", 150.0},
                      {"purchaseType", messages::InAppPurchaseType::smsBundle},
                      {"permission", permission("sms")}};
    auto with = [&](const QString& key, std::any value) {
        Values v = good;
        v.insert(key, std::move(value));
        return M(v);
    };
    auto without = [&](const QString& key) {
        Values v = good;
        v.remove(key);
        return M(v);
    };
    RouteSession user;
    user.userId = "5b0c1d9e-user-xYz";
    {
        // The expected number begins with the user id's last three characters, xYz, and the date
        // 20260504, so it holds just for a fixed time. The inner block gives the clock back before
        // the later checks, which do not look at the number.
        FixedClock clock(QDateTime(QDate(2026, 5, 4), QTime(1, 0), Qt::UTC));
        const auto args = ok(parsePaymentGateway(M(good), user));
        EXPECT_EQ(args.packageId, "pk-1");
        EXPECT_DOUBLE_EQ(args.amount, 150.0);
        EXPECT_EQ(args.permission, permission("sms"));
        EXPECT_EQ(args.merchantInvoiceNumber, "xYz-20260504-1njchs0");
    }
    EXPECT_TRUE(ok(parsePaymentGateway(with("permission", std::monostate{}), user)).permission == std::nullopt)
        << "a permission key holding nothing is accepted";
    // The amount must be a finite double above zero: the int 150 and the text are refused for
    // their type, NaN and infinity for their value. The permission key has to be present, though
    // it may hold nothing. This route answers invalid for each of these, even when there are no
    // extras.
    const RouteExtras refusedExtras[] = {
        with("amount", 0.0),     with("amount", -5.0),   with("amount", 150),     with("amount", S("150")),
        with("amount", qQNaN()), with("amount", qInf()), without("permission"),   with("permission", S("sms")),
        without("packageId"),    with("packageName", 1), with("purchaseType", 0), RouteExtras::none(),
    };
    for (const RouteExtras& extras : refusedExtras)
        EXPECT_TRUE(refused(parsePaymentGateway(extras, user), ErrorType::invalid));
}

TEST(PaymentGatewayRoute, CompletionGoesToThePurchaseSmsScreenWithThePermission) {
    PaymentGatewayArgs args;
    args.permission = permission("sms");
    RouteCall call = paymentCompletedRoute(args);
    EXPECT_EQ(call.name, "purchase_sms");
    ASSERT_TRUE(call.extras.get<MenuPermission>("permission"));
    EXPECT_EQ(*call.extras.get<MenuPermission>("permission"), permission("sms"));
    args.permission.reset();
    call = paymentCompletedRoute(args);
    // A missing permission is sent as a key holding std::monostate, not left out, so the receiver
    // can tell an empty permission from an absent key.
    EXPECT_TRUE(call.extras.has("permission"));
    EXPECT_TRUE(call.extras.get<std::monostate>("permission"));
}

// How a wrong kind is reported differs by route: the label record and the setting details answer
// missing, while the business details answer invalid and keep missing for no extras.
TEST(SystemRoutes, LabelJobAndWholeValuesMustBeOfTheirKind) {
    EXPECT_TRUE(
        ok(labels::parseBarcodeLabelDesign(M({{"barcodeLabelEntryRecord", fakeRef<labels::BarcodeLabelEntry>()}})))
            .record);
    EXPECT_TRUE(refused(labels::parseBarcodeLabelDesign(M({{"barcodeLabelEntryRecord", QVariantList{1, 2}}})),
                        ErrorType::missing));
    EXPECT_TRUE(refused(labels::parseBarcodeLabelDesign(RouteExtras::none()), ErrorType::missing));
    EXPECT_TRUE(refused(settings::parseSettingDetails(RouteExtras::value(S("item"))), ErrorType::missing));
    EXPECT_TRUE(refused(accounts::parseBusinessDetails(RouteExtras::value(S("b"))), ErrorType::invalid));
    EXPECT_TRUE(refused(accounts::parseBusinessDetails(RouteExtras::none()), ErrorType::missing));
    const auto entry = ok(settings::parsePayModeEntry(M({{"names", QStringList{"Cash"}}})));
    EXPECT_FALSE(entry.payMode) << "no pay mode: a new one";
    EXPECT_EQ(entry.names, QStringList{"Cash"});
}

TEST(ProductRoutes, StockDetailsItemDetailsAndDefaults) {
    EXPECT_EQ(ok(stock::parseStockDetails(RouteExtras::value(S("p-9")))).productId, "p-9");
    EXPECT_TRUE(refused(stock::parseStockDetails(RouteExtras::value(S(""))), ErrorType::invalid));
    EXPECT_TRUE(refused(stock::parseStockDetails(RouteExtras::none()), ErrorType::missing));
    EXPECT_TRUE(refused(stock::parseStockDetails(RouteExtras::value(9)), ErrorType::missing));

    // An empty map is enough for item details, but no map at all is refused for the route as a
    // whole and not for an argument.
    EXPECT_TRUE(refused(parseItemDetails(RouteExtras::none()), ErrorType::missing, ErrorScope::route));
    EXPECT_FALSE(parseError(parseItemDetails(M({}))));

    const auto entry = ok(parseProductEntry(RouteExtras::none()));
    EXPECT_FALSE(entry.productId);
    EXPECT_FALSE(entry.pop);
    EXPECT_TRUE(ok(parseProductEntry(M({{"pop", true}}))).pop);

    for (const auto& extras : {M({{"productId", S("p")}}), M({{"permission", permission("p")}})})
        EXPECT_TRUE(refused(parseProductDetails(extras), ErrorType::missing));
    EXPECT_TRUE(refused(parseUnitDetails(M({{"permission", permission("u")}})), ErrorType::missing));
    EXPECT_TRUE(
        refused(parseProductBrandDetails(M({{"entry", fakeRef<catalogue::ProductBrand>()}})), ErrorType::missing));
    EXPECT_EQ(ok(parseRedirectList(M({{"redirect_from", S("from_low_stock")}}))).redirectFrom, "from_low_stock");
}

TEST(MessageRoutes, TemplateEntryFallsBackWithoutTypeOrPermission) {
    const auto type = messages::SmsTemplateType::paymentReceive;
    // No args: only the way back to the list.
    const auto fallback = [](const RouteExtras& extras) { return !ok(parseSmsTemplateEntryRoute(extras)).args; };
    const auto parsed = ok(parseSmsTemplateEntryRoute(M({{"type", type}, {"permission", permission("sms")}})));
    ASSERT_TRUE(parsed.args);
    EXPECT_EQ(parsed.args->type, type);
    EXPECT_FALSE(parsed.args->entry) << "no template: a new one of that type";
    EXPECT_TRUE(fallback(M({{"type", type}})));
    EXPECT_TRUE(fallback(M({{"permission", permission("sms")}})));
    EXPECT_TRUE(fallback(RouteExtras::none()));
    EXPECT_TRUE(parseError(parseSmsTemplateEntryRoute(
        M({{"type", type}, {"permission", permission("sms")}, {"entry", S("not a template")}}))));

    const auto form = ok(parseNoteEntryForm(M({{"permission", permission("notes")}})));
    EXPECT_FALSE(form.entry) << "a permission alone: a new note";
    const auto details = ok(parseIdPermission(M({{"entry", S("n-7")}, {"permission", permission("notes")}})));
    EXPECT_EQ(details.id, "n-7");
}

TEST(MessageRoutes, FallbackButtonSwitchesToTheTemplateList) {
    Providers repositories;
    AreaRegistry registry({}, repositories);
    registry.beginArea(messages::smsTemplateRoutes());
    registry.attach(messages::routes::smsTemplateEntry,
                    [](RouteContext& context, const messages::SmsTemplateEntryRouteArgs& args) -> QWidget* {
                        if (!args.args) return new SmsTemplateFallbackPage(context.navigator);
                        return nullptr;
                    });
    registry.attach(messages::routes::smsTemplate,
                    [](RouteContext&, const PermissionArgs&) -> QWidget* { return new QWidget; });
    Navigator::Options options;
    options.routes = registry.routes();
    Navigator navigator(std::move(options));
    navigator.go("sms_template_entry", M({{"type", messages::SmsTemplateType::greeting}}));
    auto* page = qobject_cast<SmsTemplateFallbackPage*>(navigator.topPage());
    ASSERT_TRUE(page);
    auto* back = page->findChild<QPushButton*>("backToSmsTemplates");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "Back to SMS Templates");
    back->click();
    EXPECT_EQ(navigator.topName(), "sms_template");
    EXPECT_EQ(navigator.frameDepth(), 1);
    // Without the permission the list shows the error page rather than failing.
    auto* error = qobject_cast<ErrorPage*>(navigator.topPage());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->scope(), ErrorScope::argument);
}

// Without a date_time_scope the range runs from the first of the month at 00:00 to the last
// millisecond of today. The days cover both ends of a month and a leap day: on 2024-02-29 the
// range starts on 2024-02-01, and on 2026-03-01 it spans that one day.
TEST(TotalListRoutes, DefaultRangeIsTheMonthSoFar) {
    const struct {
        QDate today;
        QDate from;
    } days[] = {{QDate(2026, 3, 1), QDate(2026, 3, 1)},
                {QDate(2026, 3, 31), QDate(2026, 3, 1)},
                {QDate(2024, 2, 29), QDate(2024, 2, 1)}};
    for (const auto& day : days) {
        SCOPED_TRACE(day.today.toString(Qt::ISODate).toStdString());
        FixedClock clock(QDateTime(day.today, QTime(15, 30)));
        const auto args = ok(sales::parseTotalSaleList(M({{"type", sales::SaleType::due}})));
        EXPECT_FALSE(args.range.rangeGiven);
        EXPECT_EQ(args.range.range.from, QDateTime(day.from, QTime(0, 0)));
        EXPECT_EQ(args.range.range.to.date(), day.today);
        EXPECT_EQ(args.range.range.to.time(), QTime(23, 59, 59, 999));
    }
    // A given range is passed on as it is; its end at 23:00 is not stretched to the end of the
    // day.
    const uikit::DateRange given{QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                                 QDateTime(QDate(2025, 6, 30), QTime(23, 0))};
    const auto args = ok(sales::parseTotalSaleList(
        M({{"type", sales::SaleType::cash}, {"date_time_scope", given}, {"partyId", S("pa-1")}, {"mode", S("bank")}})));
    EXPECT_TRUE(args.range.rangeGiven);
    EXPECT_EQ(args.range.range, given);
    EXPECT_EQ(args.type, sales::SaleType::cash);
    EXPECT_EQ(args.partyId, S("pa-1"));
    EXPECT_EQ(args.mode, S("bank"));
}

// The sale and purchase lists have startsLoading set, the other lists checked for it here do not.
// The menu key follows from the route, except for payments, where the type decides between
// payment_receive and party_payment.
TEST(TotalListRoutes, FirstStatusAndPermissionMenuByRoute) {
    const Values type{{"type", sales::SaleType::all}};
    auto sale = ok(sales::parseTotalSaleList(M(type)));
    EXPECT_TRUE(sale.startsLoading);
    EXPECT_EQ(sale.menuKey, "sales");
    auto saleReturn = ok(parseTotalSaleReturn(M({{"type", returns::SaleReturnType::all}})));
    EXPECT_FALSE(saleReturn.startsLoading);
    EXPECT_EQ(saleReturn.menuKey, "sales");
    EXPECT_EQ(ok(parseTotalPayment(M({{"type", parties::PaymentType::received}}))).menuKey, "payment_receive");
    EXPECT_EQ(ok(parseTotalPayment(M({{"type", parties::PaymentType::party}}))).menuKey, "party_payment");
    EXPECT_FALSE(ok(parseTotalPayment(M({{"type", parties::PaymentType::party}}))).startsLoading);
    auto purchase = ok(parseTotalPurchaseList(M({{"type", purchases::PurchaseType::all}})));
    EXPECT_TRUE(purchase.startsLoading);
    EXPECT_EQ(purchase.menuKey, "purchase");
    auto purchaseReturn = ok(parseTotalPurchaseReturn(M({{"type", purchases::PurchaseReturnType::all}})));
    EXPECT_FALSE(purchaseReturn.startsLoading);
    EXPECT_EQ(purchaseReturn.menuKey, "purchase");
    auto income = ok(expenses::parseTotalOtherExpense(M({{"isExpense", false}})));
    EXPECT_FALSE(income.isExpense);
    EXPECT_EQ(income.menuKey, "other_expense") << "other income still reads the expense menu";
    EXPECT_FALSE(income.startsLoading);
    EXPECT_TRUE(refused(sales::parseTotalSaleList(M({{"type", purchases::PurchaseType::all}})), ErrorType::invalid))
        << "the type of another list is the wrong kind";

    const auto receivable = ok(parseTotalReceivable(RouteExtras::none()));
    EXPECT_TRUE(receivable.receivable);
    EXPECT_EQ(receivable.menuKey, "payment_receive");
    const auto payable = ok(parseTotalPayable(RouteExtras::none()));
    EXPECT_FALSE(payable.receivable);
    EXPECT_EQ(payable.menuKey, "party_payment");
}

TEST(VoucherRoutes, NumbersStartWithTheUserIdsLastThreeCharacters) {
    RouteSession user;
    user.userId = "4f1e-92ab";
    user.sendSms = true;
    FixedClock clock(QDateTime(QDate(2026, 7, 9), QTime(0, 0), Qt::UTC));
    // Made of the last three characters of the id, the date, and a last part that is 0 at this
    // moment, midnight UTC: 4f1e-92ab on 2026-07-09 gives 2ab-20260709-0. The three routes below
    // share this form, and it holds just while the clock is fixed.
    const QString expected = "2ab-20260709-0";
    EXPECT_EQ(ok(sales::parseQuickSale(RouteExtras::none(), user)).voucherNo, expected);
    EXPECT_EQ(ok(parseSaleReturnEntry(RouteExtras::none(), user)).defaultReturnNo, expected);
    const auto purchaseReturn = ok(parsePurchaseReturnEntry(M({}), user));
    EXPECT_EQ(purchaseReturn.voucherNo, expected);
    EXPECT_TRUE(purchaseReturn.sendSms);
    user.userId = "ab";
    EXPECT_EQ(ok(sales::parseQuickSale(RouteExtras::none(), user)).voucherNo, "ab-20260709-0") << "a short id is used whole";
}

TEST(SaleRoutes, EntriesEditOrCreate) {
    const auto sale = fakeRef<sales::Sale>();
    auto entry = ok(sales::parseSaleEntry(M({{"permission", permission("sales")}})));
    EXPECT_FALSE(entry.entry);
    EXPECT_FALSE(entry.fromParty);
    entry = ok(sales::parseSaleEntry(M({{"permission", permission("sales")}, {"entry", sale}})));
    EXPECT_EQ(entry.entry, sale);
    EXPECT_TRUE(refused(sales::parseSaleEntry(M({{"entry", sale}})), ErrorType::missing));

    EXPECT_FALSE(ok(parseSaleReturnEntry(RouteExtras::value(std::monostate{}), {})).entry);
    EXPECT_TRUE(refused(parseSaleReturnEntry(RouteExtras::value(sale), {}), ErrorType::invalid))
        << "a sale is not a sale return";
    EXPECT_FALSE(ok(parsePartyEntry(RouteExtras::none())).party);

    const auto pay = ok(parseAddPartyPayment(M({{"type", parties::PaymentType::received}})));
    EXPECT_EQ(pay.type, parties::PaymentType::received);
    EXPECT_FALSE(pay.pop);
    EXPECT_EQ(
        ok(parsePaymentList(M({{"redirect_from", parties::PaymentType::party}, {"permission", permission("p")}}))).type,
        parties::PaymentType::party);
}

TEST(CashRoutes, OwnerCashListsAreToldApartByRedirect) {
    const MenuPermission p = permission("owner");
    EXPECT_TRUE(ok(cash::parseOwnerCashList(M({{"redirect_from", S("as_owner_cash_in")}, {"permission", p}}))).isCashIn);
    // A text other than exactly as_owner_cash_in is taken as cash out, including one in a
    // different case and the one used by the total list. An absent redirect is refused instead of
    // falling to either side.
    for (const char* other : {"as_owner_cash_out", "AS_OWNER_CASH_IN", "as_total_owner_cash_in"})
        EXPECT_FALSE(ok(cash::parseOwnerCashList(M({{"redirect_from", S(other)}, {"permission", p}}))).isCashIn) << other;
    EXPECT_TRUE(refused(cash::parseOwnerCashList(M({{"permission", p}})), ErrorType::missing));

    FixedClock clock(QDateTime(QDate(2026, 8, 20), QTime(9, 0)));
    auto total = ok(cash::parseTotalOwnerCash(M({{"redirect_from", S("as_total_owner_cash_in")}, {"permission", p}})));
    EXPECT_TRUE(total.isCashIn);
    EXPECT_FALSE(total.range.rangeGiven);
    EXPECT_EQ(total.range.range.from, QDateTime(QDate(2026, 8, 1), QTime(0, 0)));
    EXPECT_EQ(total.permission, p);
    EXPECT_FALSE(
        ok(cash::parseTotalOwnerCash(M({{"redirect_from", S("as_total_owner_cash_out")}, {"permission", p}}))).isCashIn);
    EXPECT_TRUE(refused(cash::parseTotalOwnerCash(M({{"permission", p}})), ErrorType::missing));

    EXPECT_TRUE(refused(cash::parseOwnerCashEntry(M({})), ErrorType::missing));
    const auto entry = ok(cash::parseOwnerCashEntry(M({{"isCashIn", true}})));
    EXPECT_TRUE(entry.isCashIn);
    EXPECT_FALSE(entry.entry) << "no entry: a new record";

    EXPECT_FALSE(ok(cash::parseCashRange(M({}))).range) << "no period given: nothing, not a default";
    EXPECT_EQ(ok(cash::parseCashInHand(M({{"mode", S("mobile_banking")}}))).mode, "mobile_banking");
}

// The flag is true for one exact menu key and false for the other keys tried, so Sales_Report and
// an empty map both give false. With no extras the sale and purchase route is refused as a whole,
// while the two routes after it fall back to false.
TEST(ReportRoutes, SharedRoutesPickTheirReportByExactMenuKey) {
    EXPECT_TRUE(ok(parseSaleAndPurchaseReport(M({{"entry", S("sales_report")}}))).flag);
    EXPECT_FALSE(ok(parseSaleAndPurchaseReport(M({{"entry", S("Sales_Report")}}))).flag);
    EXPECT_FALSE(ok(parseSaleAndPurchaseReport(M({}))).flag);
    EXPECT_TRUE(refused(parseSaleAndPurchaseReport(RouteExtras::none()), ErrorType::missing, ErrorScope::route));

    EXPECT_TRUE(ok(parseItemWiseSalesPurchaseReport(M({{"entry", S("item_wise_sales_report")}}))).flag);
    EXPECT_FALSE(ok(parseItemWiseSalesPurchaseReport(M({{"entry", S("item_wise_purchase_report")}}))).flag);
    EXPECT_FALSE(ok(parseItemWiseSalesPurchaseReport(RouteExtras::none())).flag);
    EXPECT_TRUE(ok(parseBookReport(M({{"entry", S("day_book_report")}}))).flag);
    EXPECT_FALSE(ok(parseBookReport(M({{"entry", S("cash_book_report")}}))).flag);
    EXPECT_FALSE(ok(parseBookReport(RouteExtras::none())).flag);

    EXPECT_EQ(ok(parseReports(M({{"id", S("menu-7")}}))).parentMenuId, "menu-7");
    EXPECT_TRUE(refused(parseReports(M({})), ErrorType::missing));
}

namespace {
class KeyedPages : public ::testing::Test {
protected:
    KeyedPages() {
        Navigator::Options options;
        options.routes = testing_support::declaredRoutes();
        options.currentBusinessId = [] { return QString("b-1"); };
        navigator = std::make_unique<Navigator>(std::move(options));
    }
    std::unique_ptr<Navigator> navigator;
};
}  // namespace

TEST_F(KeyedPages, SameRedirectKeepsThePageAnotherGivesAFreshOne) {
    const std::any p = permission("stock");
    for (const char* route : {"stock_list", "expiring_product_list"}) {
        SCOPED_TRACE(route);
        navigator->go(route, M({{"redirect_from", S("from_stock")}}));
        // The pointer stands for the page's identity: the same redirect must give back the same
        // widget, another redirect a different one.
        QWidget* first = navigator->topPage();
        navigator->go(route, M({{"redirect_from", S("from_stock")}}));
        EXPECT_EQ(navigator->topPage(), first);
        navigator->go(route, M({{"redirect_from", S("from_low_stock")}}));
        EXPECT_NE(navigator->topPage(), first);
    }
    navigator->go("owner_cash_in_out_list", M({{"redirect_from", S("as_owner_cash_in")}, {"permission", p}}));
    QWidget* cashIn = navigator->topPage();
    navigator->go("owner_cash_in_out_list", M({{"redirect_from", S("as_owner_cash_out")}, {"permission", p}}));
    EXPECT_NE(navigator->topPage(), cashIn);
}

TEST_F(KeyedPages, PaymentListsNeverShareAPage) {
    const std::any p = permission("payments");
    navigator->go("party_payment", M({{"redirect_from", parties::PaymentType::party}, {"permission", p}}));
    QWidget* party = navigator->topPage();
    navigator->go("party_payment", M({{"redirect_from", parties::PaymentType::received}, {"permission", p}}));
    EXPECT_NE(navigator->topPage(), party);
    // NotAvailablePage and not ErrorPage: the extras were accepted, and routeTable() is used here
    // without builders attached through an AreaRegistry.
    EXPECT_TRUE(qobject_cast<NotAvailablePage*>(navigator->topPage()));
}

TEST_F(KeyedPages, MissingPermissionShowsTheErrorPageInsideTheFrame) {
    navigator->go("sale_list", M({}));
    auto* error = qobject_cast<ErrorPage*>(navigator->topPage());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type(), ErrorType::missing);
    EXPECT_EQ(error->scope(), ErrorScope::argument);
    EXPECT_TRUE(navigator->frame());
    // The refused route leaves the navigator usable: the frame is still there and the next go
    // reaches its page.
    navigator->go("dashboard");
    EXPECT_EQ(navigator->topName(), "dashboard");
}
