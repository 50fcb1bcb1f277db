// The screen gallery: one screenshot of every screen, in English and in Bangla, at 1366 x 768
// and at 1024 x 768, written under the build tree's test output ("gallery/en-1366x768", ...) for
// a person to look at. Each screen is also read: English left on a Bangla screen, Latin digits,
// a text wider than its room, a widget the window cuts or a table wider than itself fail it. The full-window screens are reached as a person reaches them (sign-up, the
// code, the PIN, a new business); every frame screen is opened through the router with the
// permission its menu carries, and the screens that need a record are opened from their list where
// the gallery knows the way (the others are named in "screens.txt" beside the pictures).
#include "accounts/data/business_repository.h"
#include "core/frame/main_frame.h"
#include "core/navigation/error_page.h"
#include "core/navigation/not_available_page.h"
#include "labels/ui/label_design_page.h"
#include "labels/ui/label_entry_page.h"
#include "messages/ui/payment_gateway_page.h"
#include "messages/ui/purchase_sms_page.h"
#include "messages/ui/sms_tiles.h"
#include "printing/ui/print_invoice_page.h"
#include "settings/state/app_state.h"
#include "uikit/l10n.h"
#include "uikit/pin_pad.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include "testing/screen_driver.h"
#include "testing/screen_fit.h"
#include "testing/visible_texts.h"
#include "gallery_shop.h"
#include "route_walk.h"
#include "whole_application.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <map>

using namespace core;

namespace {

using e2e::WholeApplication;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

const QString kGalleryPhone = QStringLiteral("1711000077");

// The share of sampled pixels that differ from the commonest colour: a blank or one-colour
// screen has next to none.
double inkShare(const QImage& image) {
    std::map<QRgb, int> counts;
    int samples = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) ++counts[image.pixel(x, y)], ++samples;
    int commonest = 0;
    for (const auto& [colour, count] : counts) commonest = std::max(commonest, count);
    return samples ? 1.0 - double(commonest) / samples : 0.0;
}

// A busy indicator (a progress bar without an end, or the kit's loading view) shown anywhere in
// the window.
bool somethingIsLoading(QWidget* top) {
    for (QProgressBar* bar : top->findChildren<QProgressBar*>())
        if (bar->isVisibleTo(top) && bar->maximum() == 0) return true;
    for (uikit::ProgressStatusView* view : top->findChildren<uikit::ProgressStatusView*>())
        if (view->isVisibleTo(top)) return true;
    // A windowed list draws a row whose page has not arrived as empty cells: its first row (asked
    // for here, as a paint asks) must be in before the picture.
    for (uikit::FlexTable* table : top->findChildren<uikit::FlexTable*>()) {
        auto* rows = qobject_cast<uikit::WindowedListModel*>(table->model());
        if (!rows || !table->isVisibleTo(top)) continue;
        if (rows->isReading() || (rows->rowCount() > 0 && !rows->rowAt(0))) return true;
    }
    return false;
}

// What a Bangla screen may show in English: the words of the data the gallery stores (names, the
// address, the country of the phone field, the backup folder), the screens whose every text stays
// English, and the texts that stay English in both languages on the screens that show them.
const QStringList kStoredWords{"Shapla", "Store", "Khulna", "Bangladesh",
                               // the units the server seeds, which have no Bangla names
                               "Dozen", "dz", "Kilogram", "kg", "Litre", "ltr", "Piece", "pcs"};
const QSet<QString> kEnglishScreens{"invoice_scan", "invoice_scan_review", "product_excel_import",
                                    "total_purchase_order_list",
                                    // the purchase order entry has English texts only
                                    "purchase_order_entry",
                                    // the bulk product update's own texts are fixed English texts
                                    "product_bulk_updates"};
const QSet<QString> kEnglishTexts{
    "Currently have no records!",  // the kit's empty view
    "Referral code",
    "Invoice Top Note", "Warranty Policy Note", "Invoice Footer Note",
    "Last Backup At: \nN/A", "sha256: \nN/A", "Backup Now",
    "Total Service",
    "SN",
    "PDF এক্সপোর্ট করুন",  // the reports' export button: its Bangla text names the format in Latin letters
    // The reports list shows its groups' names as the stand-in server stores them, untranslated.
    "Transaction Reports", "Item & Stock Reports", "Party Reports", "Cash & Expense Reports",
    "Getting Started", "Your First Sale",  // the tutorials the stand-in server publishes
    "Stock Adjustment History",  // the stock adjustment history's title: English in both languages
    "Back to SMS Templates",  // the template editor opened without its type: English in both languages
    // The SMS bundle tiles of the stand-in's three bundles: English in both languages.
    "100 SMS Bundle", "500 SMS Bundle", "1000 SMS Bundle", "Rate: 0.5 tk / Message", "Rate: 0.45 tk / Message",
    "Rate: 0.4 tk / Message", "50.0 tk", "225.0 tk", "400.0 tk", "Total Price",
    "Opening Balance",  // the pay-mode ledger's transaction type, as the query names it in both languages
    // the profit and loss lines, as the query names them
    "Sales", "Sales Return", "Delivery & Additional Charges", "Cost of Goods Sold",
    "Select Brand:",  // the brand-wise stock reports' picker label: English in both languages
    "Today Sales Overview",  // the dashboard's sales overview of a one-day period: English in both languages
    "Please select a party to continue.",  // the party reports' prompt: English in both languages
    // The total lists' date-wise switch: English in both languages.
    "Enable Date wise Filter", "Disable Date wise Filter",
    // The label page's paper types and label sizes have no Bangla form.
    "Thermal", "Normal A4", "38x25 mm", "82x13 mm", "50x25 mm", "45x35 mm",
    // The printer settings' paper sizes and protocols: the same texts in both languages.
    "58 mm", "80 mm", "ESC/POS", "TSPL",
};
// Words one screen keeps English in both languages (another screen shows them in Bangla): a text
// of the screen may hold them beside its Bangla words.
const QMap<QString, QStringList> kEnglishTextsOfScreen{
    {"expense_report", {"All"}},  // the expense type picker's All option
    // the stock list's brand picker, its two adjustment buttons, its draft order action and column
    {"stock_list", {"Select Brand", "Bulk Adjustment", "Adjustment History", "Add to Draft PO", "PO Draft:", "Add PO"}},
    // the fund transfer entry's titles, its two pay mode labels, the balance and the note's suffix
    {"fund_transfer_entry",
     {"Add New Fund Transfer", "Update Fund Transfer", "From*", "To*", "Current Balance:", "(Optional)"}},
    // the fund transfer list's title and pay mode columns, which show the pay modes' names as stored ("Cash")
    {"fund_transfer", {"Total Fund Transfer:", "From", "To", "Cash"}},
    // the note's suffix of the expense and income entries
    {"other_expense_entry", {"(Optional)"}},
    {"other_income_entry", {"(Optional)"}},
    {"owner_cash_in_out_entry", {"(Optional)"}},
    // the sale return entry's mode line and its two totals' labels and notes
    {"sale_return_entry",
     {"Select sale invoice number -", "Item Total", "(Incl. VAT)", "Invoice Amount:", "(discount and additional charges)"}},
    {"quick_sale", {"Note (Optional)"}},  // the quick sale's note label
    // the sale details' invoice amount suffix and its challan button, English in both languages
    {"sale_details", {"(discount & additional charged)", "Print Delivery Challan"}},
    // the purchase details' bill amount suffix
    {"purchase_details", {"(discount & additional charged)"}},
    // the purchase return details' bill number prefix of its item, the same in both languages
    {"purchase_return_details", {"(Bill:"}},
    // the brand-wise stock report's sales quantity title: the same text in both languages
    {"brand_wise_stock_report", {"Sales Qty\n(Last 30 Days)"}},
    // the service screens' own texts, and the service list's column titles but its name, price and action
    {"service_entry", {"Add New Service", "Update Service", "Save Service", "Attachment (Optional)"}},
    {"service_details", {"Service Details", "Service Name", "Service Code", "Cost", "Charge"}},
    {"services", {"Service Code", "Service cost", "Service charge"}},
    // the fund transfer list's and details' titles, the two pay mode columns and the creator's title
    {"fund_transfer_details", {"Fund Transfer Details", "From", "To", "Transfer By", "Cash"}},
    // the details' creator title, the income details' title and its type column
    {"expense_details", {"Expense By"}},
    {"income_details", {"Others Income Details", "Income Type"}},
    // The pay modes' names as stored ("Cash"), and the reports' transfer lines as their queries
    // write them: " From " source " To " destination, or source " to " destination.
    {"cash_bank_accounts", {"Cash"}},
    // The cash and day books' voucher rows show their transaction type's stored name, English in
    // both languages.
    {"book_report",
     {"Sale Return", "Purchase Return", "Payment Received", "Party Payment", "Sale", "Purchase", "Cash In",
      "Cash Out", "Expense", "Other Income", "From", "Cash", "To"}},
    // The pay-mode ledger's and the daily transactions' kinds of movement, as their queries write them
    // in both languages.
    {"cash_bank_ledger",
     {"Sales Return", "Purchase Return", "Party Due Receive", "Party Payment", "Sales", "Purchase", "Cash In",
      "Cash Out", "Expense", "Other Income", "From", "Cash", "To"}},
    {"daily_transaction_report",
     {"Sales Return", "Purchase Return", "Party Due Receive", "Party Payment", "Sales", "Purchase", "Cash In",
      "Cash Out", "Expense", "Other Income", "Cash", "to"}},
    // The item detail and the items-wise party reports' row kinds: English in both languages.
    {"item_details", {"sales Returns", "Purchase Returns", "Opening Entry", "Sales", "Purchase"}},
    {"item_by_party_report", {"sales Returns", "Purchase Returns", "Opening Entry", "Sales", "Purchase"}},
    // The sale details report's titles and labels but its title, search hint and export button:
    // English in both languages.
    {"sale_details_report",
     {"Customer Details", "Additional Charges", "Particulars", "Item Name", "Unit Price", "Discount", "discount",
      "Date", "Vat", "vat", "Total", "Name", "Phone", "Address", "Qty"}},
    // The invoice-wise profit and loss report's figure columns: English in both languages.
    {"invoice_wise_profit_loss",
     {"Gross Amt", "Item's Disc", "Invoice Disc", "Net Sales", "Sales Cost", "net Product Cost", "net profit"}},
    {"sms_preview", {"Messages Preview"}},  // the due SMS preview's title
    // the total expense list's time column: the hour and minute with the day period as the locale writes it
    {"total_other_expense", {"AM", "PM"}},
    // and the cash in and cash out lists' time column, written the same way
    {"cash_in", {"AM", "PM"}},
    {"cash_out", {"AM", "PM"}},
};
// A text less the words its screen keeps English.
QString withoutKeptWords(const QString& screen, QString text) {
    for (const QString& kept : kEnglishTextsOfScreen.value(screen)) text.remove(kept);
    return text;
}
// Numbers that stay in Latin digits in both languages: the decimal setting's choices.
const QSet<QString> kLatinTexts{"(2.22)", "(3.333)", "(4.4444)", "(5.55555)", "(6.666666)",
                                // and the printer settings' paper sizes
                                "58 mm", "80 mm", "A4", "A5"};
// The quick sale's calculator keys: each types its digit into the amount expression, which is read
// in Latin digits.
const QMap<QString, QSet<QString>> kLatinTextsOfScreen{
    {"quick_sale", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    // The brand-wise stock report's sales quantity title, the same text in both languages.
    {"brand_wise_stock_report", {"Sales Qty\n(Last 30 Days)"}},
};
// The screens whose dates are written "dd/MM/yyyy" in Latin digits in both languages: the total
// expense list's date column.
const QSet<QString> kLatinDateScreens{"total_other_expense",
                                      // and the cash in, cash out and total payment lists' date columns
                                      "cash_in", "cash_out", "total_payment",
                                      // and the warranty list's date of each case's step
                                      "warranty_list"};
bool isLatinDate(const QString& text) {
    static const QRegularExpression date(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    return date.match(text).hasMatch();
}

// A finding without its measures, which a font's hinting may move by a pixel.
QString faultKey(QString line) {
    static const QRegularExpression measures(QStringLiteral("\\d+ px in \\d+|grew to \\d+x\\d+"));
    return line.replace(measures, QStringLiteral("#")).trimmed();
}

// The faults still open on one run's screens (gallery_known_faults.txt beside this file: a run's
// folder, the kind of finding and the finding, tab-separated), as "kind<TAB>finding".
QStringList knownGalleryFaults(const QString& folder) {
    QFile file(QStringLiteral(BRIVANO_GALLERY_KNOWN_FAULTS));
    QStringList known;
    if (!file.open(QIODevice::ReadOnly)) return known;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList fields = line.split('\t');
        if (fields.size() == 3 && fields[0] == folder.section('/', -1)) known << fields[1] + '\t' + faultKey(fields[2]);
    }
    return known;
}

// A text without the codes the application makes: file paths, voucher numbers ("4bd-20261219-gdcqzjb")
// and the user's referral code (eight upper-case hexadecimal digits, "FC314406").
QString withoutCodes(QString text) {
    static const QRegularExpression codes(
        QStringLiteral("(/\\S+)|\\b[0-9a-z]{3}-\\d{8}-[0-9a-z]+\\b|\\b(?=[0-9A-F]*\\d)[0-9A-F]{8}\\b"));
    return text.remove(codes);
}
// A number in Latin digits that is not a phone number or a barcode (ten digits or more, as typed
// or scanned) nor the application's version ("v0.1.0").
bool hasLatinDigit(QString text) {
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression code(QStringLiteral("\\+?\\d{10,}|^v\\d+(\\.\\d+)+$"));
    return text.remove(code).contains(digit);
}
bool hasEnglishWord(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (auto it = word.globalMatch(text); it.hasNext();)
        if (!kStoredWords.contains(it.next().captured())) return true;
    return false;
}

// A language and a window size the gallery is taken in.
struct GalleryCase {
    uikit::Language language;
    QSize window;
};

class ScreenGallery : public WholeApplication, public ::testing::WithParamInterface<GalleryCase> {
protected:
    // The first start's own key is the first road's concern, not the gallery's.
    void SetUp() override {
        WholeApplication::SetUp();
        testing_support::storeRawDatabaseKey(QStringLiteral("screen-gallery"));
    }
    void TearDown() override {
        WholeApplication::TearDown();
        uikit::setCurrentLanguage(uikit::Language::english);
    }
    bool bangla() const { return GetParam().language == uikit::Language::bengali; }
    QString folder() const {
        const QSize size = GetParam().window;
        return QStringLiteral("gallery/%1-%2x%3").arg(bangla() ? "bn" : "en").arg(size.width()).arg(size.height());
    }
    void startInTheWindow() {
        startApplication();
        root->resize(GetParam().window);
        ASSERT_TRUE(waitUntil([&] { return root->size() == GetParam().window; }));
    }
    // Saves what the window shows once nothing loads any more; the picture must not be blank.
    void shot(ScreenDriver& screen, const QString& name) {
        // A toast of the step before is tapped away, as a person may: the screen is taken without it.
        waitUntil(
            [&] {
                for (uikit::StatusToastView* toast : uikit::visibleStatusToasts(root.get())) {
                    checkLanguage(name, " (toast)", toast);
                    QTest::mouseClick(toast, Qt::LeftButton);
                }
                return !somethingIsLoading(root.get()) && uikit::visibleStatusToasts(root.get()).isEmpty();
            },
            10000);
        QCoreApplication::processEvents();
        // Figures that arrive as the picture is due (the dashboard's, opened again) are laid out a
        // moment later: a text cut only until then is not one a person sees.
        waitUntil([&] { return testing_support::cutTexts(root.get()).isEmpty(); }, 3000);
        const QString path = screen.shot(name);  // once the layouts have settled
        // A list that read again while the layouts settled (a write's follow-up) drew empty rows:
        // the picture is taken again once its rows are in.
        for (int again = 0; again < 3 && somethingIsLoading(root.get()); ++again) {
            waitUntil([&] { return !somethingIsLoading(root.get()); }, 10000);
            screen.shotAgain(path);
        }
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.size(), root->size()) << name.toStdString();
        EXPECT_GT(inkShare(image), 0.01) << "a blank screen: " << path.toStdString();
        shots << name;
        // A screen whose least width or height passes the window's makes the window grow past the screen.
        if (root->size() != GetParam().window) {
            note(unreachable, QStringLiteral("%1: the window grew to %2x%3")
                                  .arg(name)
                                  .arg(root->width())
                                  .arg(root->height()));
            root->resize(GetParam().window);
        }
        for (const QString& text : testing_support::cutTexts(root.get())) note(cuts, name + ": " + text);
        for (const QString& what : testing_support::unreachableWidgets(root.get())) note(unreachable, name + ": " + what);
        checkLanguage(name, "", root.get());
        checkMarkup(name, root.get());
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != root.get() && top->isVisible()) {
                checkLanguage(name, " (window)", top);
                checkMarkup(name, top);
            }
    }
    // Notes every label that shows markup of the system's own as written: its label lost the
    // rich-text format that the plain-text guard leaves only to labels that ask for it.
    void checkMarkup(const QString& screen, const QWidget* widget) {
        for (const QLabel* label : testing_support::labelsShowingMarkup(widget)) {
            const QString line = screen + ": " + label->objectName() + ": " + testing_support::shownLabelText(label);
            if (!rawMarkup.contains(line)) rawMarkup << line;
        }
    }
    // Notes every text of `widget` that is English on a Bangla screen without leave to be, and
    // every number it writes in Latin digits beside the Bangla ones.
    static void note(QStringList& list, const QString& line) {
        if (!list.contains(line)) list << line;
    }
    void checkLanguage(const QString& screen, const QString& where, const QWidget* widget) {
        if (!bangla() || kEnglishScreens.contains(screen)) return;
        QStringList english = testing_support::englishLeftovers(widget, kStoredWords);
        for (const QString& cell : testing_support::visibleCellTexts(widget))
            if (!english.contains(cell)) english << cell;
        for (const QString& text : english) {
            const QString line = screen + where + ": " + text;
            if (!kEnglishTexts.contains(text) && hasEnglishWord(withoutCodes(withoutKeptWords(screen, text))) &&
                !leftovers.contains(line))
                leftovers << line;
        }
        for (const QString& text : testing_support::latinDigitTexts(widget)) {
            const QString line = screen + where + ": " + text;
            if (!kEnglishTexts.contains(text) && !kLatinTexts.contains(text) &&
                !kLatinTextsOfScreen.value(screen).contains(text) &&
                !(kLatinDateScreens.contains(screen) && isLatinDate(text)) && hasLatinDigit(withoutCodes(text)) &&
                !digitLeftovers.contains(line))
                digitLeftovers << line;
        }
    }
    int codeFor(const QString& national) { return launcher->lastCodeFor(national).value_or(-1); }
    settings::AppStateObject* appState() { return view()->appState(); }
    // The permission that the signed-in role's menu gives the route, when a menu opens it.
    std::optional<MenuPermission> menuPermissionOf(const QString& route) {
        for (const ReportMenuGroup& group : appState()->state().menuGroups)
            for (const ReportMenuItem& item : group.items)
                if (item.route == route) return item.permission;
        return std::nullopt;
    }
    RouteExtras extrasOf(const QString& route) { return e2e::menuExtrasOf(*appState(), route); }
    QStringList shots;
    QStringList leftovers;
    QStringList rawMarkup;
    QStringList digitLeftovers;
    QStringList cuts;
    QStringList unreachable;
};

// Screens that show a record: opened from their list, as a person opens them.
struct FromList {
    const char* list;
    std::function<void(ScreenDriver&, QWidget* listPage)> open;
};

TEST_P(ScreenGallery, EveryBuiltScreenInTheLanguage) {
    uikit::applyAppTheme(*qApp);  // as main() dresses the application
    uikit::setCurrentLanguage(GetParam().language);
    startInTheWindow();
    QDir(testing_support::testOutputDir(folder())).removeRecursively();  // no picture of an earlier run stays
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, folder());

    // The full-window road.
    screen.find("onboardingNext");
    shot(screen, "onboarding_1");
    screen.click("onboardingNext");
    shot(screen, "onboarding_2");
    screen.click("onboardingNext");
    auto* phone = screen.find<uikit::LabeledTextField>("phoneNumber");
    ASSERT_TRUE(phone);
    shot(screen, "sign_in");
    screen.typeInto(phone->lineEdit(), "0" + kGalleryPhone);
    screen.click("signInNext");
    auto* name = screen.find<uikit::LabeledTextField>("signUpName");
    ASSERT_TRUE(name);
    screen.typeInto(name->lineEdit(), "Shapla");
    screen.click("signUpTerms");
    shot(screen, "sign_up");
    screen.click("signUpContinue");
    auto* code = screen.find<uikit::PinCodeField>("otpCode");
    ASSERT_TRUE(code);
    ASSERT_TRUE(waitUntil([&] { return codeFor(kGalleryPhone) > 0; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == code->editor(); }));
    shot(screen, "otp_verification");
    screen.type(QString::number(codeFor(kGalleryPhone)));
    screen.click("otpVerify");
    auto* newPin = screen.find<uikit::PinCodeField>("newPinField");
    ASSERT_TRUE(newPin);
    shot(screen, "pin_set");
    screen.click(newPin);
    screen.type("4826");
    screen.click(screen.find<uikit::PinCodeField>("confirmPinField"));
    screen.type("4826");
    screen.click("pinConfirmButton");
    screen.find("noBusinessButton");
    shot(screen, "select_business_none");
    screen.click("noBusinessButton");
    auto* types = screen.find<QComboBox>("businessTypeBox");
    ASSERT_TRUE(types);
    ASSERT_TRUE(waitUntil([&] { return types->count() > 0; }));
    shot(screen, "create_business");
    screen.click(types);
    screen.press(Qt::Key_Down);
    screen.press(Qt::Key_Return);
    screen.typeInto(screen.find<uikit::LabeledTextField>("businessNameField")->lineEdit(), "Shapla Store");
    screen.typeInto(screen.find<uikit::LabeledTextField>("businessAddressField")->lineEdit(), "Khulna");
    shot(screen, "create_business_filled");
    screen.click("createBusinessSave");
    ASSERT_TRUE(screen.waitForText("Shapla Store"));
    shot(screen, "select_business");
    screen.click("selectBusinessNext");
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* label = screen.visible<QLabel>("appBarBusinessName");
            return label && label->text() == "Shapla Store";
        },
        30000));
    ASSERT_TRUE(waitUntil([&] { return !appState()->state().menuGroups.isEmpty(); }, 20000));
    // The shop's records, once the first download has brought the pay mode and party types they name.
    database::engine::DatabaseClient& db = *view()->bundle().databaseClient;
    e2e::ShopMasters masters;
    ASSERT_TRUE(waitUntil(
        [&] {
            masters = e2e::shopMasters(db);
            return !masters.cash.isEmpty() && !masters.customerType.isEmpty() && !masters.supplierType.isEmpty() &&
                   !masters.saleType.isEmpty() && !masters.purchaseType.isEmpty();
        },
        30000));
    const QString seeded =
        e2e::seedGalleryShop(db, masters, appState()->state().currentBusinessId, appState()->state().user.id);
    ASSERT_TRUE(seeded.isEmpty()) << "the shop's records were not written: " << seeded.toStdString();
    // The dashboard shows the shop's sale before its first picture: a picture taken as its figures
    // arrive would catch their labels before the layout gives them room.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* total = screen.visible<QLabel>("salesTotalValue");
            return total && (total->text().contains("144") || total->text().contains(QStringLiteral("১৪৪")));
        },
        20000));

    // The frame with the panel collapsed, then open under the pointer.
    auto* frame = view()->findChild<MainFrame*>();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(waitUntil([&] { return frame->panelWidth() == frame->collapsedPanelWidth(); }));
    shot(screen, "main_frame_panel_collapsed");
    QWidget* panel = screen.find("navigationPanel");
    QTest::mouseMove(panel, panel->rect().center());
    ASSERT_TRUE(waitUntil([&] { return frame->panelWidth() == frame->expandedPanelWidth(); }));
    shot(screen, "main_frame_panel_open");
    QTest::mouseMove(screen.find("workingArea"), screen.find("workingArea")->rect().center());
    ASSERT_TRUE(waitUntil([&] { return frame->panelWidth() == frame->collapsedPanelWidth(); }));

    // Every frame screen that is built, through the router.
    Navigator& nav = view()->navigator();
    QStringList notBuilt;
    QStringList needRecord;
    for (const RouteEntry& route : view()->areas().routes()) {
        if (route.window != WindowKind::frame) continue;
        // A registered area has a page for each of its routes; the others are not built yet.
        if (!view()->areas().areas().contains(route.area)) {
            notBuilt << route.name;
            continue;
        }
        nav.go(route.name, extrasOf(route.name));
        ASSERT_TRUE(waitUntil([&] { return nav.topName() == route.name && nav.topPage(); })) << route.name.toStdString();
        if (qobject_cast<NotAvailablePage*>(nav.topPage())) {
            notBuilt << route.name;
            continue;
        }
        if (qobject_cast<ErrorPage*>(nav.topPage())) {
            needRecord << route.name;
            continue;
        }
        shot(screen, route.name);
    }

    // The "View" action of a list's first row.
    auto viewFirstRow = [](const char* detailsPage) {
        return [detailsPage](ScreenDriver& s, QWidget* page) {
            auto* table = page->findChild<uikit::FlexTable*>();
            ASSERT_TRUE(table);
            ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() > 0; }));
            QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                              table->rowActionRect(0, QStringLiteral("View")).center());
            s.find(QString::fromLatin1(detailsPage));
        };
    };
    // The received payments' list, as the navigation entry opens it.
    auto openReceivedPayments = [&](ScreenDriver& s) {
        QMap<QString, std::any> values;
        if (const auto permission = menuPermissionOf(QStringLiteral("party_payment")))
            values.insert(QStringLiteral("permission"), *permission);
        values.insert(QStringLiteral("redirect_from"), QStringLiteral("received"));
        nav.go(QStringLiteral("party_payment"), RouteExtras::map(values));
        s.find("paymentListPage");
    };
    // A press on the widget `name` of the list page, which opens the screen `route`.
    auto pressOn = [&](const char* name, const char* route) {
        return [&nav, name, route](ScreenDriver& s, QWidget*) {
            s.click(QString::fromLatin1(name));
            ASSERT_TRUE(waitUntil([&] { return nav.topName() == QLatin1String(route) && nav.topPage(); }))
                << route << " at " << nav.topName().toStdString();
        };
    };
    // The "View" action of the first row of a list that offers it (the built-in parties offer
    // none), which opens the screen `route`.
    auto viewFirstRowOf = [&](const char* route) {
        return [&nav, route](ScreenDriver& s, QWidget* page) {
            uikit::FlexTable* table = nullptr;
            QRect action;
            ASSERT_TRUE(waitUntil([&] {
                for (uikit::FlexTable* t : page->findChildren<uikit::FlexTable*>()) {
                    if (!t->isVisibleTo(page)) continue;
                    for (int row = 0; row < t->model()->rowCount() && action.isEmpty(); ++row)
                        action = t->rowActionRect(row, QStringLiteral("View"));
                    if (!action.isEmpty()) table = t;
                }
                return table != nullptr;
            })) << "no row to open " << route;
            QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, action.center());
            ASSERT_TRUE(waitUntil([&] { return nav.topName() == QLatin1String(route) && nav.topPage(); }))
                << route << " at " << nav.topName().toStdString();
            s.find(nav.topPage()->objectName());
        };
    };
    // A category's or brand's details show "no records" until their first read answers; the
    // shop files its product under both.
    auto waitForFiledProducts = [&nav] {
        ASSERT_TRUE(waitUntil([&] {
            for (uikit::FlexTable* t : nav.topPage()->findChildren<uikit::FlexTable*>())
                if (t->isVisibleTo(nav.topPage()) && t->model()->rowCount() > 0) return true;
            return false;
        })) << "the filed products never showed on " << nav.topName().toStdString();
    };
    const std::map<QString, FromList> fromList = {
        // The shop's records, each opened from its list; a category by a tap on its node.
        {"product_category_details", {"product_category_list", [&](ScreenDriver& s, QWidget*) {
             auto* tree = s.find<QTreeWidget>("categoryTree");
             ASSERT_TRUE(tree);
             ASSERT_TRUE(waitUntil([&] { return tree->topLevelItemCount() > 0; }));
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                               tree->visualItemRect(tree->topLevelItem(0)).center());
             ASSERT_TRUE(waitUntil([&] { return nav.topName() == QLatin1String("product_category_details"); }));
             waitForFiledProducts();
         }}},
        {"product_brand_details", {"product_brand_list", [&](ScreenDriver& s, QWidget* page) {
             viewFirstRowOf("product_brand_details")(s, page);
             waitForFiledProducts();
         }}},
        {"unit_details", {"units", viewFirstRowOf("unit_details")}},
        {"service_details", {"services", viewFirstRowOf("service_details")}},
        {"product_details", {"product_list", viewFirstRowOf("product_details")}},
        {"party_details", {"party_list", viewFirstRowOf("party_details")}},
        {"note_details", {"note_entry", viewFirstRowOf("note_details")}},
        {"expense_details", {"expense", viewFirstRowOf("expense_details")}},
        {"income_details", {"other_income", viewFirstRowOf("income_details")}},
        {"owner_cash_in_out_details", {"owner_cash_in_out_list", viewFirstRowOf("owner_cash_in_out_details")}},
        {"fund_transfer_details", {"fund_transfer", viewFirstRowOf("fund_transfer_details")}},
        {"purchase_details", {"purchase_list", viewFirstRowOf("purchase_details")}},
        {"sale_details", {"sale_list", viewFirstRowOf("sale_details")}},
        {"sale_return_details", {"sale_return_list", viewFirstRowOf("sale_return_details")}},
        {"stock_details", {"stock_list", viewFirstRowOf("stock_details")}},
        {"purchase_return_details", {"purchase_return_list", viewFirstRowOf("purchase_return_details")}},
        // The case once its first read has answered: the page shows an empty case until then.
        {"warranty_details", {"warranty_list", [&](ScreenDriver& s, QWidget* page) {
             viewFirstRowOf("warranty_details")(s, page);
             ASSERT_TRUE(waitUntil([&] {
                 auto* customer = s.visible<QLabel>("warrantyDetailsValue0");
                 return customer && customer->text() == QStringLiteral("রহিম উদ্দিন");
             }, 20000));
         }}},
        // The print page of the sale details' "Print Invoice", once its pages are drawn.
        {"print_invoice", {"sale_list", [&](ScreenDriver& s, QWidget* page) {
             viewFirstRowOf("sale_details")(s, page);
             s.click("saleDetailsPrintInvoice");
             ASSERT_TRUE(waitUntil([&] { return nav.topName() == QLatin1String("print_invoice") && nav.topPage(); }));
             auto* print = qobject_cast<printing::PrintInvoicePage*>(nav.topPage());
             ASSERT_TRUE(print);
             ASSERT_TRUE(waitUntil([&] { return !print->previewPages().isEmpty(); }, 20000));
         }}},
        // The label design of the shop's rice, added on the label page and generated.
        {"barcode_label_design", {"barcode_label_print", [&](ScreenDriver& s, QWidget*) {
             auto* entry = s.find<labels::BarcodeProductEntryPage>("barcodeProductEntryPage");
             ASSERT_TRUE(entry);
             ASSERT_TRUE(waitUntil([&] { return !entry->productField()->lineEdit()->text().isEmpty(); }, 20000));
             s.click(entry->addButton());
             ASSERT_TRUE(waitUntil([&] { return entry->lineCards().size() == 1; }, 20000));
             s.click(entry->generateButton());
             auto* design = s.find<labels::BarcodeLabelDesignPage>("barcodeLabelDesignPage");
             ASSERT_TRUE(design);
             ASSERT_TRUE(waitUntil([&] { return !design->thermalPreview()->cells().isEmpty(); }, 30000));
         }}},
        // The stand-in's checkout page in the payment page's web view, for the first SMS bundle
        // paid by bKash.
        {"payment_gateway", {"purchase_sms", [&](ScreenDriver& s, QWidget*) {
             messages::PurchaseSmsPage* bundles = nullptr;
             ASSERT_TRUE(waitUntil(
                 [&] {
                     bundles = s.visible<messages::PurchaseSmsPage>("purchaseSmsPage");
                     return bundles && !bundles->tiles().isEmpty();
                 },
                 20000));
             s.click(bundles->tiles().front());
             s.click("bkashMethod");
             auto* gateway = s.find<messages::PaymentGatewayPage>("paymentGatewayPage");
             ASSERT_TRUE(gateway);
             ASSERT_TRUE(waitUntil([&] { return gateway->shownPane() == QLatin1String("web"); }, 20000));
             auto* web = gateway->findChild<QWebEngineView*>("paymentWebEngine");
             ASSERT_TRUE(web);
             ASSERT_TRUE(waitUntil(
                 [&] {
                     auto answer = std::make_shared<std::optional<bool>>();
                     web->page()->runJavaScript("document.getElementById('pay') !== null",
                                                [answer](const QVariant& v) { *answer = v.toBool(); });
                     waitUntil([&] { return answer->has_value(); }, 10000);
                     return answer->value_or(false);
                 },
                 30000));
             // The engine draws the page a moment after its document is read.
             ASSERT_TRUE(waitUntil([&] { return inkShare(web->grab().toImage()) > 0.005; }, 20000));
         }}},
        // The entries a list's "Add New" opens.
        {"sale_return_entry", {"sale_return_list", pressOn("headerAdd", "sale_return_entry")}},
        {"party_entry", {"party_list", pressOn("headerAdd", "party_entry")}},
        {"owner_cash_in_out_entry", {"owner_cash_in_out_list", pressOn("headerAdd", "owner_cash_in_out_entry")}},
        // The total lists the cash flow's tiles open, and the cash in hand of the dashboard's card.
        {"total_sale_list", {"cash_flow", pressOn("totalSales", "total_sale_list")}},
        {"total_sale_return", {"cash_flow", pressOn("totalSaleReturnInCash", "total_sale_return")}},
        {"total_payment", {"cash_flow", pressOn("totalPaymentReceived", "total_payment")}},
        {"total_purchase_list", {"cash_flow", pressOn("totalPurchaseInCash", "total_purchase_list")}},
        {"total_purchase_return", {"cash_flow", pressOn("totalPurchaseReturnInCash", "total_purchase_return")}},
        {"total_owner_cash_in_out_list", {"cash_flow", pressOn("totalOwnerCashIn", "total_owner_cash_in_out_list")}},
        {"total_other_expense", {"cash_flow", pressOn("totalOtherExpense", "total_other_expense")}},
        {"cash_in_hand", {"dashboard", pressOn("cashInHandCard", "cash_in_hand")}},
        // The due SMS preview of the party list's "Send Due SMS".
        {"sms_preview", {"party_list", pressOn("partySendDueSms", "sms_preview")}},
        {"pay_mode_details", {"pay_mode_list", viewFirstRow("payModeDetailsPage")}},
        // The reports list is opened by the panel's "reports" menu, which hands over its id.
        {"reports", {"settings", [&](ScreenDriver& s, QWidget*) {
                         QString id;
                         for (const ReportMenuGroup& group : appState()->state().menuGroups)
                             for (const ReportMenuItem& item : group.items)
                                 if (item.key == QLatin1String("reports")) id = item.id;
                         ASSERT_FALSE(id.isEmpty());
                         nav.push(QStringLiteral("reports"), RouteExtras::map({{QStringLiteral("id"), id}}));
                         s.find("reportTile_expense_category_report");
                     }}},
        // The list offers "View" on the other businesses only: the gallery's one business is opened
        // with what the list would hand over.
        {"business_details", {"business_management", [&](ScreenDriver& s, QWidget*) {
                                  accounts::UserBusinessItem business;
                                  business.userId = appState()->state().user.id;
                                  business.businessId = appState()->state().currentBusinessId;
                                  business.businessName = QStringLiteral("Shapla Store");
                                  business.businessAddress = QStringLiteral("Khulna");
                                  business.roleName = QStringLiteral("owner_role");
                                  nav.push(QStringLiteral("business_details"),
                                           RouteExtras::value(Ref<accounts::UserBusinessItem>(
                                               std::make_shared<accounts::UserBusinessItem>(business))));
                                  s.find("businessDetailsPage");
                              }}},
        {"pay_mode_entry", {"pay_mode_list", [](ScreenDriver& s, QWidget*) {
                                s.click("headerAdd");
                                s.find("payModeEntryPage");
                            }}},
        // The two payment lists take their type from the navigation entry.
        {"party_payment", {"party_list", [&](ScreenDriver& s, QWidget*) { openReceivedPayments(s); }}},
        {"add_new_party_payment", {"party_list", [&](ScreenDriver& s, QWidget*) {
                                       openReceivedPayments(s);
                                       s.click(s.find("paymentListPage")->findChild<QWidget*>("headerAdd"));
                                       s.find("paymentEntryPage");
                                   }}},
        {"payment_details", {"party_list", [&](ScreenDriver& s, QWidget*) {
                                 openReceivedPayments(s);
                                 viewFirstRowOf("payment_details")(s, nav.topPage());
                             }}},
        {"setting_details", {"settings", [](ScreenDriver& s, QWidget*) {
                                 s.click("settingTile");
                                 s.find("settingDetailsPage");
                             }}},
    };
    // A screen that needs a record and that the table above does not open yet is named in the
    // manifest, for the area that builds it to add its way in.
    QStringList unopened;
    for (const QString& name : needRecord) {
        const auto how = fromList.find(name);
        if (how == fromList.end()) {
            unopened << name;
            continue;
        }
        nav.go(QString::fromLatin1(how->second.list), extrasOf(QString::fromLatin1(how->second.list)));
        ASSERT_TRUE(waitUntil([&] { return nav.topPage() != nullptr; }));
        how->second.open(screen, nav.topPage());
        shot(screen, name);
    }

    // The PIN screen of the next start.
    root.reset();
    services.reset();
    QCoreApplication::processEvents();
    startInTheWindow();
    screen.find<uikit::PinCodeField>("pinField");
    shot(screen, "pin_entry");

    QFile manifest(testing_support::testOutputDir(folder()) + "/screens.txt");
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifest.write(("shown:\n  " + shots.join("\n  ") + "\nneeding a record the gallery does not open:\n  " +
                    unopened.join("\n  ") + "\nwithout a page:\n  " + notBuilt.join("\n  ") + "\n")
                       .toUtf8());
    EXPECT_TRUE(notBuilt.isEmpty()) << "routes without a page:\n" << notBuilt.join("\n").toStdString();
    // Each finding is written beside the pictures. The faults still open are listed in
    // gallery_known_faults.txt: a finding not on the list fails the gallery. A listed one this run
    // did not see is written to mended.txt, not failed: a window that grew on one screen can make
    // the next one's finding come and go.
    const QStringList known = knownGalleryFaults(folder());
    QStringList mendedLines;
    const auto report = [&](const char* file, const QStringList& lines, const char* what) {
        QFile out(testing_support::testOutputDir(folder()) + "/" + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(lines.join("\n").toUtf8());
        const QString kind = QString::fromLatin1(file).section('.', 0, 0);
        QStringList fresh, mended;
        QSet<QString> found;
        for (const QString& line : lines) {
            found.insert(kind + '\t' + faultKey(line));
            if (!known.contains(kind + '\t' + faultKey(line))) fresh << line;
        }
        for (const QString& entry : known)
            if (entry.section('\t', 0, 0) == kind && !found.contains(entry)) mended << entry.section('\t', 1);
        EXPECT_TRUE(fresh.isEmpty()) << what << ":\n" << fresh.join("\n").toStdString();
        mendedLines << mended;
    };
    report("unopened.txt", unopened, "routes the gallery does not open");
    report("leftovers.txt", leftovers, "English on Bangla screens");
    report("latin_digits.txt", digitLeftovers, "Latin digits on Bangla screens");
    report("cut_texts.txt", cuts, "texts wider than their room");
    report("unreachable.txt", unreachable, "widgets cut by the window or a parent");
    QFile mendedFile(testing_support::testOutputDir(folder()) + "/mended.txt");
    ASSERT_TRUE(mendedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mendedFile.write(mendedLines.join("\n").toUtf8());
    EXPECT_TRUE(rawMarkup.isEmpty()) << "Markup shown as text:\n" << rawMarkup.join("\n").toStdString();
    for (const char* named : {"sign_in", "pin_entry", "select_business", "main_frame_panel_open",
                              "main_frame_panel_collapsed", "settings", "pay_mode_list", "pay_mode_details",
                              "additional_charge_list"})
        EXPECT_TRUE(shots.contains(QString::fromLatin1(named))) << named;
}

// Each language and size is its own CTest test, so the four run side by side.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenGallery,
                         ::testing::Values(GalleryCase{uikit::Language::english, QSize(1366, 768)},
                                           GalleryCase{uikit::Language::bengali, QSize(1366, 768)},
                                           GalleryCase{uikit::Language::english, QSize(1024, 768)},
                                           GalleryCase{uikit::Language::bengali, QSize(1024, 768)}),
                         [](const auto& info) {
                             return std::string(info.param.language == uikit::Language::english ? "English" : "Bangla") +
                                    "_" + std::to_string(info.param.window.width());
                         });

}  // namespace
