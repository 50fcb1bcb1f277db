// Every picture and icon that the screens name by path is compiled into the kit's resources
// and draws; the contact sheet shows them all on one page for a person to look at.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <vector>

#include "testing/event_loop.h"
#include "uikit/assets.h"
#include "uikit/labels.h"
#include "uikit/scanner.h"
#include "uikit/theme.h"

using namespace uikit;

namespace {

// Where a picture is meant to stand: on a light page, or white on a coloured 40 × 40 badge.
enum class Ground { light, badge };

// One row of the catalogue. The ground only picks the tile colour on the contact sheet; the other
// checks draw every asset on transparency and ignore it.
struct NamedAsset {
    QString path;  // as the screens name it, "packages/uikit/assets/..."
    Ground ground = Ground::light;
};

// Bare file names under images/; namedAssets() puts the folder in front, so a name here must carry
// its extension. The key tables further down leave it out, because there the suffix is added as
// well.
const char* const kIllustrations[] = {
    "brivano_logo.svg", "onboarding_1.svg",    "onboarding_2.svg", "sign_in_desktop.svg", "sign_up_desktop.svg",
    "login_1.svg",      "select_business.svg", "enter_pin.svg",    "help_desk.svg",       "close_financial_year.svg",
};
// Drawn from SVG at build time.
const char* const kRasterImages[] = {
    "no_record.png",  "paid.png",     "due.png",         "shop_1.jpg",   "user_1.jpg",
    "background.png", "velquin.png",  "overInvoice.png", "withdraw.png", "business_unavailable.png",
    "POS.png",        "Purchase.png", "Product.png",     "online.png",
};
// Icons of buttons, fields, menus and headers, drawn in the primary colour (most are tinted).
const char* const kIcons[] = {
    "dropdown_arrow.svg",
    "products_drawer.svg",
    "taka_rounded_box.svg",
    "percent_rounded_box.svg",
    "bKash_icon.svg",
    "calendar_duo_tone.svg",
    "keyboard.svg",
    "more_add.svg",
    "sales.svg",
    "profile_desktop.svg",
    "business_desktop.svg",
    "logout_desktop.svg",
    "gallery_add.svg",
    "image_change.svg",
    "stock_reduce.svg",
    "label_marker_desktop.svg",
    "sales_drawer.svg",
    "sales_return_drawer.svg",
    "purchase_drawer.svg",
    "purchase_return_drawer.svg",
    "party_payment_drawer.svg",
    "other_expense_drawer.svg",
    "owner_cash_in_drawer.svg",
    "owner_cash_out_drawer.svg",
};
// Figures of the dashboard and the money tiles, white for their coloured badge.
const char* const kBadgeIcons[] = {
    "arrow_up_right.svg",
    "arrow_down_left.svg",
    "cash_in_hand_desktop.svg",
    "cash_in_desktop.svg",
    "cash_out_desktop.svg",
    "total_valu_desktop.svg",
    "total_product_desktop.svg",
    "receivable.svg",
    "payable.svg",
    "paid_to_supplier.svg",
    "due_collection.svg",
    "total_sale.svg",
    "total_sales_in_cash.svg",
    "total_sales_in_due.svg",
    "total_payable_desktop.svg",
    "total_receiveable_desktop.svg",
    "total_sales_return_desktop.svg",
    "total_purchase_return_desktop.svg",
    "weeks_sales_purchases_desktop.svg",
    "previous_cash.svg",
    "purchase_in_cash.svg",
    "due_collection_single_color.svg",
    "due_collection_desktop.svg",
    "party_payment.svg",
    "sales_return.svg",
    "purchase_return.svg",
    "total_owner_cash-in_desktop.svg",
    "total_owner_cash_out_desktop.svg",
    "total_other_expance_desktop.svg",
};
// Business types: "icons/" + content key + ".svg".
const char* const kBusinessTypeKeys[] = {
    "book_shop",          "clothing_shop",   "crockeries_shop", "furniture_shop",      "grocery_shop",
    "hardware_shop",      "mobile_shop",     "others_shop",     "pharmacy_shop",       "restaurant_shop",
    "stationery_shop",    "toy_shop",        "computer_shop",   "cosmetic_shop",       "jewelry_shop",
    "sports_shop",        "pet_shop",        "home_decor",      "sanitary_tiles",      "Shoe_shop",
    "super_shop",         "optical_shop",    "gift_shop",       "vehicle_accessories", "electrical_lighting",
    "food_confectionery", "electronic_shop", "reuse_product_shop",
};
// Menu and menu-group keys of the navigation panel: "icons/" + key + "_drawer.svg".
const char* const kMenuKeys[] = {
    "dashboard",
    "sales",
    "sales_return",
    "sale_return",
    "purchase",
    "purchase_return",
    "stock",
    "products",
    "product",
    "product_name",
    "product_brand",
    "product_categories",
    "party",
    "party_list",
    "customer_list",
    "supplier_list",
    "payment_receive",
    "payment_received",
    "party_payment",
    "cash_box",
    "cash_counter",
    "owner_cash_in",
    "owner_cash_out",
    "other_expense",
    "other_income",
    "additional_charges",
    "reports",
    "settings",
    "user_management",
    "business_management",
    "management",
    "close_financial_year",
    "logout",
    "help_and_support",
    "data_backup",
    "low_stock_list",
    "expiring_items",
    "expired_items",
    "damaged_products",
    "warranty_list",
    "measurement_unit",
    "generic_name",
    "import_product",
    "bank_accounts",
    "cash_flow",
    "installment",
    "my_wallet",
    "messages",
    "sms_histories",
    "update_app",
    "video_tutorial",
    "referral_info",
    "pay_mode",
    "barcode_label_print",
    "printer_devices",
    "utilities",
    "others",
};
// Report list: "images/" + report key + ".png".
const char* const kReportKeys[] = {
    "sales_report",
    "purchase_report",
    "profit_loss",
    "reuse_product_history",
    "sale_details_report",
    "cash_flow_report",
    "day_book_report",
    "mobile_banking",
    "total_discount_report",
    "total_vat_report",
    "party_statement_details",
    "daily_transaction_report",
    "user_wise_transaction_report",
    "brand_wise_low_stock_report",
    "brand_wise_stock_report",
    "brand_wise_sales_report",
    "brand_wise_purchase_report",
    "cash_bank_ledger",
    "cash_bank_accounts",
    "stock_summary",
    "stock_adjustment",
    "item_details",
    "item_wise_profit_loss_report",
    "item_by_party_report",
    "item_wise_sales_report",
    "item_wise_purchase_report",
    "party_statement",
    "all_parties_report",
    "party_by_item_report",
    "sale_purchase_by_party",
    "expense_report",
    "cash_counter",
    "cash_register_report",
    "expense_category_report",
    "invoice_wise_profit_loss",
};

// Joins the tables into full paths, in table order, which is also the tile order on the contact
// sheet. Repeats are kept: "products_drawer.svg" stands in kIcons and also comes from the menu key
// "products", so that file is checked and drawn twice.
std::vector<NamedAsset> namedAssets() {
    const QString images = QStringLiteral("packages/uikit/assets/images/");
    const QString icons = QStringLiteral("packages/uikit/assets/icons/");
    std::vector<NamedAsset> all;
    for (const char* n : kIllustrations) all.push_back({images + n});
    for (const char* n : kRasterImages) all.push_back({images + n});
    for (const char* n : kIcons) all.push_back({icons + n});
    // The one table that asks for the badge ground: its white figures would vanish on a white
    // tile.
    for (const char* n : kBadgeIcons) all.push_back({icons + n, Ground::badge});
    // The key goes into the path exactly as spelled, capitals included: "Shoe_shop" gives
    // ".../icons/Shoe_shop.svg". Resource names are case-sensitive, so the file must match.
    for (const char* k : kBusinessTypeKeys) all.push_back({icons + k + QStringLiteral(".svg")});
    for (const char* k : kMenuKeys) all.push_back({icons + k + QStringLiteral("_drawer.svg")});
    for (const char* k : kReportKeys) all.push_back({images + k + QStringLiteral(".png")});
    return all;
}

// The asset drawn into a square of the given side, or a null image when it cannot be read.
QImage drawAsset(const QString& path, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without this fill, coverage() and hasTwoColours()
    // would count leftover memory as drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The suffix picks the road: SVG is rendered straight at the target size, anything else is
    // loaded as a pixmap and scaled. The comparison is case-sensitive, so ".SVG" would take the
    // pixmap road.
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(assetPath(path));
        // A file that does not parse, or that has no size of its own to take proportions from,
        // yields the null image that callers test for.
        if (!renderer.isValid() || renderer.defaultSize().isEmpty()) return {};
        // The renderer stretches to fill its target rectangle by default; this keeps the
        // proportions of a picture that is not square.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&p, QRectF(0, 0, side, side));
    } else {
        const QPixmap pixmap(assetPath(path));
        if (pixmap.isNull() || pixmap.size().isEmpty()) return {};
        const QPixmap fitted = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The fitted pixmap touches the square on its longer side and is centred on the other. The
        // 480 × 144 "velquin.png" in a square of 48 becomes 48 × 14 and is drawn at x 0, y (48 -
        // 14) / 2 = 17.
        p.drawPixmap((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    }
    return image;
}

// The share of pixels that are not fully transparent.
double coverage(const QImage& image) {
    // Any alpha above zero counts as one whole pixel, so faint antialiased edges weigh as much as
    // solid ink.
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
    // The image must not be null: its area is the divisor. The catalogue test asserts that before
    // it calls.
    return double(inked) / double(image.width() * image.height());
}

// Compares every pixel with the top left one and stops at the first that differs. Transparency
// counts as a colour, so a plain white icon on an empty ground passes, while a square filled edge
// to edge with one colour does not. Needs a non-null image, since it reads pixel (0, 0) at once.
bool hasTwoColours(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

// Sets up the kit's resources before each test, so that every test can also run alone under a
// filter.
class KitAssetCatalogue : public ::testing::Test {
protected:
    void SetUp() override { initUikitResources(); }
};

// Checks run from coarse to fine, so that a failure tells a missing file from an unreadable one
// and from one that draws nothing. The first two are assertions and end the test at the first bad
// asset; the last two let the loop go on.
TEST_F(KitAssetCatalogue, EveryNamedAssetIsCompiledInAndDraws) {
    const auto assets = namedAssets();
    // The tables give 10 + 14 + 24 + 29 + 28 + 57 + 35 = 197 rows, repeats included. Losing even
    // the smallest table leaves 187 and fails here. Lower the bound when rows are removed on
    // purpose.
    EXPECT_GT(assets.size(), 190u);  // the tables are not cut short
    for (const NamedAsset& asset : assets) {
        SCOPED_TRACE(asset.path.toStdString());
        ASSERT_TRUE(QFile::exists(assetPath(asset.path))) << "missing from the resources";
        const QImage drawn = drawAsset(asset.path, 48);
        // Must stay an assertion: the pixel checks below cannot work on a null image.
        ASSERT_FALSE(drawn.isNull()) << "does not load as a picture";
        // Something is drawn, and it is not one flat colour.
        EXPECT_GT(coverage(drawn), 0.03);
        EXPECT_TRUE(hasTwoColours(drawn));
    }
}

// Loads the files directly rather than through drawAsset(), which would scale them and always
// return a format with alpha.
TEST_F(KitAssetCatalogue, RasterPicturesHaveTheirDrawnSizeAndJpegsAreOpaque) {
    struct Case {
        const char* path;
        QSize size;
        bool opaque;
    };
    const Case cases[] = {
        {"packages/uikit/assets/images/shop_1.jpg", {256, 256}, true},
        {"packages/uikit/assets/images/user_1.jpg", {256, 256}, true},
        {"packages/uikit/assets/images/paid.png", {300, 300}, false},
        {"packages/uikit/assets/images/due.png", {300, 300}, false},
        {"packages/uikit/assets/images/no_record.png", {160, 160}, false},
        {"packages/uikit/assets/images/velquin.png", {480, 144}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QImage image(assetPath(QString::fromLatin1(c.path)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        // Looks at the pixel format, not at the pixels: a PNG stored with an alpha channel counts
        // as not opaque even if no pixel of it is see-through.
        EXPECT_EQ(image.hasAlphaChannel(), !c.opaque);
    }
    // The stamps differ (one says paid, the other due): the same picture twice would be a slip.
    EXPECT_NE(QImage(assetPath("packages/uikit/assets/images/paid.png")),
              QImage(assetPath("packages/uikit/assets/images/due.png")));
}

// Paths the screens already load, in the forms they use.
TEST_F(KitAssetCatalogue, PathsInTheFormsTheScreensUseResolve) {
    for (const char* kitRelative :
         {"assets/images/shop_1.jpg", "assets/images/user_1.jpg", "assets/images/background.png",
          "assets/images/brivano_logo.svg", "assets/images/velquin.png"}) {
        SCOPED_TRACE(kitRelative);
        // Here the path starts at "assets/", without the "packages/uikit/" that the tables use,
        // and goes through uikitAssetImage().
        EXPECT_FALSE(uikitAssetImage(QString::fromLatin1(kitRelative)).isNull());
    }
    // The profile pages hand their placeholders over as "assets/images/..." from the root.
    for (const char* rootRelative :
         {":/assets/images/user_1.jpg", ":/assets/images/background.png", ":/assets/images/shop_1.jpg"}) {
        SCOPED_TRACE(rootRelative);
        // No kit helper stands between: QPixmap gets the ":/assets/..." path as it is, so the
        // picture must be found under that very resource name.
        EXPECT_FALSE(QPixmap(QString::fromLatin1(rootRelative)).isNull());
    }
    // A name that is not among the assets stays missing (the checks above can fail).
    EXPECT_FALSE(QFile::exists(assetPath("packages/uikit/assets/icons/no_such_key_drawer.svg")));
}

// A type with an icon also has its label in both languages: the pickers never show a raw key.
TEST_F(KitAssetCatalogue, EveryBusinessTypeWithAnIconHasItsLabel) {
    for (const char* k : kBusinessTypeKeys) {
        // The label is looked up by the same key that names the icon file, so renaming a key means
        // changing both. The lookup may come back empty, hence the assertion before the label is
        // read.
        const std::optional<Tx> label = contentKeyTx(QString::fromUtf8(k));
        ASSERT_TRUE(label.has_value()) << k;
        EXPECT_FALSE(QString::fromUtf8(label->en).isEmpty()) << k;
        EXPECT_FALSE(QString::fromUtf8(label->bn).isEmpty()) << k;
    }
}

// Writes a picture for the eye and judges no asset itself: it fails only when the fonts do not
// load or the sheet cannot be saved.
TEST_F(KitAssetCatalogue, ContactSheetShowsEveryAsset) {
    ASSERT_TRUE(loadKitFonts());
    const auto assets = namedAssets();
    const int cell = 96, label = 30, columns = 14, pad = 10;
    // Rounds up so that a part-filled last row gets its space: 197 assets in 14 columns give (197
    // + 13) / 14 = 15 rows, the last holding one tile.
    const int rows = int((assets.size() + columns - 1) / columns);
    QImage sheet(columns * (cell + pad) + pad, rows * (cell + label + pad) + pad, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF4, 0xF5, 0xF9));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(appFont(9));
    for (std::size_t i = 0; i < assets.size(); ++i) {
        // Fills row by row. Asset 15 lands in column 1, row 1: x = 10 + 106 = 116, y = 10 + 136 =
        // 146, the row step including the 30 pixels for the name.
        const QRect box(pad + int(i % columns) * (cell + pad), pad + int(i / columns) * (cell + label + pad), cell,
                        cell);
        p.setPen(Qt::NoPen);
        p.setBrush(assets[i].ground == Ground::badge ? colors::primary : QColor(Qt::white));
        p.drawRoundedRect(box, 10, 10);
        // The picture is 96 - 24 = 72 pixels wide, so the offset of 12 below centres it in its
        // tile. Change the two together.
        const QImage drawn = drawAsset(assets[i].path, cell - 24);
        // An asset that cannot be drawn leaves an empty tile with its name beneath, and the sheet
        // is still finished.
        if (!drawn.isNull()) p.drawImage(box.topLeft() + QPoint(12, 12), drawn);
        // The tile was drawn with no pen, and text is drawn with the pen, so without this line the
        // names would not appear.
        p.setPen(colors::onSurface);
        // The name may reach 4 pixels past the tile on both sides, which leaves 2 between
        // neighbours. File names have no spaces to break at, so they wrap at any character.
        p.drawText(QRect(box.left() - 4, box.bottom() + 2, cell + 8, label), Qt::AlignHCenter | Qt::TextWrapAnywhere,
                   QFileInfo(assets[i].path).fileName());
    }
    // Painting is finished before the image is saved, while the painter itself would otherwise
    // live until the end of the test.
    p.end();
    const QString path =
        testing_support::testOutputDir(QStringLiteral("uikit")) + QStringLiteral("/asset_contact_sheet.png");
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();
}

}  // namespace
