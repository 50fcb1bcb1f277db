/*
 * Derives the app bar's title from a location and decides how the bar's entries move the
 * navigator. A title depends on the last path segment alone: in Bangla it is looked up in a fixed
 * table, and a route without an entry falls through to the title built from the segment's words.
 * The two route functions compare the wanted name with the top page first and leave the navigator
 * alone when they are equal; otherwise one swaps the top page and the other pushes. Nothing is
 * kept between calls except the table.
 */
#include "core/frame/app_bar_logic.h"

#include "core/navigation/navigator.h"

#include "uikit/l10n.h"

#include <QHash>
#include <QStringList>

namespace core {

QString appBarTitle(const QUrl& location) {
    // Only the path counts, so a query or fragment never reaches the title, and skipping empty
    // parts makes a trailing slash harmless: "/sale_list/?id=3" gives the one segment "sale_list".
    // With several segments the last one names the page.
    const QStringList segments = location.path().split(u'/', Qt::SkipEmptyParts);
    // The bare root "/" has no segment; its title is empty, and the last() below needs a list that
    // is not empty.
    if (segments.isEmpty()) return {};
    QStringList words;
    // Only the first letter of a part is raised and the rest keeps its case, so "sms_template"
    // becomes "Sms Template" and a part "QR" would stay "QR". Empty parts are skipped, so "a__b"
    // gives "A B" with a single blank rather than two.
    for (const QString& part : segments.last().split(u'_', Qt::SkipEmptyParts))
        words << part.left(1).toUpper() + part.mid(1);
    return words.join(u' ');
}

namespace {

// Bangla titles of the frame's routes (the English ones are derived from the route names).
const QHash<QString, QString>& banglaRouteTitles() {
    // Built on the first call and kept for the rest of the run. Each key has to equal the last
    // path segment of its route, letter for letter and without a slash; a renamed route whose key
    // is not renamed with it loses its Bangla title and shows the English one, with no error. If a
    // key were entered twice, the later entry would win.
    static const QHash<QString, QString> titles{
        {"dashboard", "ড্যাশবোর্ড"},
        {"settings", "সেটিংস"},
        {"setting_details", "সেটিং বিস্তারিত"},
        {"invoice_template", "ইনভয়েস টেমপ্লেট"},
        {"pay_mode_list", "পেমেন্ট মোড তালিকা"},
        {"pay_mode_entry", "পেমেন্ট মোড এন্ট্রি"},
        {"pay_mode_details", "পেমেন্ট মোড বিস্তারিত"},
        {"additional_charge_list", "অতিরিক্ত চার্জের তালিকা"},
        {"user_profile", "ইউজার প্রোফাইল"},
        {"business_profile", "ব্যবসায়িক প্রোফাইল"},
        {"business_management", "ব্যবসা ব্যবস্থাপনা"},
        {"business_details", "ব্যবসার বিস্তারিত"},
        {"user_management", "ব্যবহারকারী ব্যবস্থাপনা"},
        {"user_entry", "ইউজার এন্ট্রি"},
        {"close_financial_year", "আর্থিক বছর শেষ করুন"},
        {"barcode_label_print", "বারকোড লেবেল প্রিন্ট"},
        {"barcode_label_design", "বারকোড লেবেল ডিজাইন"},
        {"referral_info", "রেফারেল"},
        {"change_pin_code", "পিন কোড পরিবর্তন করুন"},
        {"help_and_support", "সাহায্য ও সহায়তা"},
        {"video_tutorial", "ভিডিও টিউটোরিয়াল"},
        {"error_page", "ত্রুটি"},
        {"print_invoice", "ইনভয়েস প্রিন্ট"},
        {"data_backup", "ডেটা ব্যাকআপ"},
        {"import_product", "ইম্পোর্ট পণ্য"},
        {"product_category_list", "পণ্যের ক্যাটাগরি তালিকা"},
        {"product_category_details", "ক্যাটাগরির বিস্তারিত"},
        {"product_brand_list", "ব্র্যান্ড তালিকা"},
        {"product_brand_details", "ব্র্যান্ডের বিস্তারিত"},
        {"generic_name", "জেনেরিক নাম"},
        {"units", "ইউনিট"},
        {"unit_details", "ইউনিটের বিস্তারিত"},
        {"add_unit", "ইউনিট যোগ করুন"},
        {"services", "সার্ভিস"},
        {"service_entry", "সার্ভিস এন্ট্রি"},
        {"service_details", "সার্ভিসের বিস্তারিত"},
        {"stock_details", "স্টকের বিস্তারিত"},
        {"reuse_product_history", "পণ্য পুনঃব্যবহারের তথ্য"},
        {"reuse_product_record_entry", "পণ্য পুনঃব্যবহারের এন্ট্রি"},
        {"warranty_list", "ওয়ারেন্টি তালিকা"},
        {"warranty_entry", "ওয়ারেন্টি এন্ট্রি"},
        {"warranty_details", "ওয়ারেন্টির বিস্তারিত"},
        {"product_list", "পণ্য তালিকা"},
        {"product_details", "পণ্যের বিস্তারিত"},
        {"serial_number", "সিরিয়াল নম্বর"},
        {"product_entry", "পণ্য এন্ট্রি"},
        {"stock_list", "স্টক তালিকা"},
        {"stock_adjustment", "স্টক সমন্বয়"},
        {"bulk_stock_adjustment", "স্টক গণনা"},
        {"product_bulk_updates", "পণ্যের বাল্ক আপডেট"},
        {"damaged_product_list", "ক্ষতিগ্রস্ত পণ্যের তালিকা"},
        {"damaged_product_entry", "ক্ষতিগ্রস্ত পণ্য এন্ট্রি"},
        {"expiring_product_list", "মেয়াদ শেষ হতে চলা পণ্য"},
        {"sale_entry", "বিক্রয় এন্ট্রি"},
        {"quick_sale", "দ্রুত বিক্রয়"},
        {"sale_list", "বিক্রয় তালিকা"},
        {"sale_details", "বিক্রয়ের বিস্তারিত"},
        {"total_sale_list", "মোট বিক্রয় তালিকা"},
        {"sale_return_entry", "বিক্রয় ফেরত এন্ট্রি"},
        {"sale_return_list", "বিক্রয় ফেরত তালিকা"},
        {"sale_return_details", "বিক্রয় ফেরতের বিস্তারিত"},
        {"total_sale_return", "মোট বিক্রয় ফেরত"},
        {"party_list", "পার্টি তালিকা"},
        {"party_entry", "পার্টি এন্ট্রি"},
        {"party_details", "পার্টির বিস্তারিত"},
        {"party_payment", "পার্টি পেমেন্ট"},
        {"add_new_party_payment", "নতুন পার্টি পেমেন্ট"},
        {"payment_details", "পেমেন্টের বিস্তারিত"},
        {"total_payment", "মোট পেমেন্ট"},
        {"total_receivable", "মোট পাবো"},
        {"total_payable", "মোট দিতে হবে"},
        {"purchase_entry", "ক্রয় এন্ট্রি"},
        {"purchase_list", "ক্রয় তালিকা"},
        {"purchase_order_entry", "ক্রয় আদেশ এন্ট্রি"},
        {"purchase_details", "ক্রয়ের বিস্তারিত"},
        {"total_purchase_list", "মোট ক্রয় তালিকা"},
        {"purchase_return_entry", "ক্রয় ফেরত এন্ট্রি"},
        {"purchase_return_list", "ক্রয় ফেরত তালিকা"},
        {"purchase_return_details", "ক্রয় ফেরতের বিস্তারিত"},
        {"total_purchase_return", "মোট ক্রয় ফেরত"},
        {"cash_in", "ক্যাশ ইন"},
        {"cash_out", "ক্যাশ আউট"},
        {"cash_in_hand", "হাতে নগদ"},
        {"cash_flow", "ক্যাশ ফ্লো"},
        {"fund_transfer", "ফান্ড ট্রান্সফার"},
        {"fund_transfer_entry", "ফান্ড ট্রান্সফার এন্ট্রি"},
        {"fund_transfer_details", "ফান্ড ট্রান্সফারের বিস্তারিত"},
        {"owner_cash_in_out_list", "মালিকের ক্যাশ ইন/আউট তালিকা"},
        {"owner_cash_in_out_entry", "মালিকের ক্যাশ ইন/আউট এন্ট্রি"},
        {"owner_cash_in_out_details", "মালিকের ক্যাশ ইন/আউটের বিস্তারিত"},
        {"total_owner_cash_in_out_list", "মোট মালিকের ক্যাশ ইন/আউট"},
        {"expense", "খরচ"},
        {"other_expense_entry", "অন্যান্য খরচ এন্ট্রি"},
        {"expense_details", "খরচের বিস্তারিত"},
        {"expense_type", "খরচের ধরন"},
        {"other_income", "অন্যান্য আয়"},
        {"other_income_entry", "অন্যান্য আয় এন্ট্রি"},
        {"income_details", "আয়ের বিস্তারিত"},
        {"other_income_type", "অন্যান্য আয়ের ধরন"},
        {"total_other_expense", "মোট অন্যান্য খরচ"},
        {"installment", "কিস্তি"},
        {"reports", "প্রতিবেদন"},
        {"expense_category_report", "খরচের ক্যাটেগরির প্রতিবেদন"},
        {"expense_report", "ব্যয় প্রতিবেদন"},
        {"user_wise_transaction_report", "ব্যবহারকারী ভিত্তিক লেনদেন প্রতিবেদন"},
        {"book_report", "হিসাব বই প্রতিবেদন"},
        {"cash_bank_ledger", "নগদ ও ব্যাংক লেজার"},
        {"cash_register_report", "ক্যাশ রেজিস্টার রিপোর্ট"},
        {"daily_transaction_report", "দৈনিক লেনদেন প্রতিবেদন"},
        {"profit_loss", "লাভ-ক্ষতি হিসাব বিবরণী"},
        {"invoice_wise_profit_loss", "ইনভয়েস-ভিত্তিক লাভ-ক্ষতি প্রতিবেদন"},
        {"item_wise_profit_loss_report", "পণ্যভিত্তিক লাভ-ক্ষতি প্রতিবেদন"},
        {"brand_wise_sales_report", "ব্র্যান্ডভিত্তিক বিক্রয় প্রতিবেদন"},
        {"brand_wise_purchase_report", "ব্র্যান্ডভিত্তিক ক্রয় প্রতিবেদন"},
        {"total_discount_report", "ছাড় প্রতিবেদন"},
        {"item_wise_sales_purchase_report", "পণ্যভিত্তিক বিক্রয় ও ক্রয় প্রতিবেদন"},
        {"sale_and_purchase_report", "বিক্রয় ও ক্রয় লেনদেন প্রতিবেদন"},
        {"sale_details_report", "বিক্রয় বিস্তারিত প্রতিবেদন"},
        {"all_parties_report", "সব পার্টি প্রতিবেদন"},
        {"sale_purchase_by_party", "পার্টি অনুসারে ক্রয় বিক্রয় "},
        {"party_statement", "পার্টি স্টেটমেন্ট প্রতিবেদন"},
        {"party_statement_details", "পার্টি লেজার বিস্তারিত প্রতিবেদন"},
        {"party_by_item_report", "পার্টি অনুসারে পণ্যের প্রতিবেদন"},
        {"item_by_party_report", "পণ্যভিত্তিক পার্টি প্রতিবেদন"},
        {"cash_counter_list", "ক্যাশ কাউন্টার"},
        {"cash_bank_accounts", "ক্যাশ এবং ব্যাংক অ্যাকাউন্ট সমূহ"},
        {"mobile_banking", "মোবাইল ব্যাংকিং প্রতিবেদন"},
        {"stock_summary", "স্টক সামারি প্রতিবেদন"},
        {"item_details", "পণ্যের বিস্তারিত প্রতিবেদন"},
        {"brand_wise_stock_report", "ব্র্যান্ডভিত্তিক স্টক প্রতিবেদন"},
        {"brand_wise_low_stock_report", "ব্র্যান্ডভিত্তিক কম স্টক প্রতিবেদন"},
        {"sms_template", "এসএমএস টেমপ্লেট সমূহ"},
        {"sms_template_entry", "এসএমএস টেমপ্লেট এন্ট্রি"},
        {"note_entry", "নোট সমূহ"},
        {"note_details", "নোটের বিস্তারিত"},
        {"note_entry_form", "নোট এন্ট্রি"},
        {"reminder_list", "রিমাইন্ডারস"},
        {"purchase_sms", "ক্রয় এসএমএস"},
        {"sms_histories", "এসএমএস হিস্টোরি"},
        {"sms_preview", "মেসেজ প্রিভিউ"},
        {"payment_gateway", "পেমেন্ট গেটওয়ে"},
    };
    return titles;
}

}  // namespace

QString shownAppBarTitle(const QUrl& location) {
    // The language is read on each call and nothing is remembered, so a title already on screen
    // has to be asked for again after the language changes.
    if (uikit::currentLanguage() == uikit::Language::bengali) {
        const QStringList segments = location.path().split(u'/', Qt::SkipEmptyParts);
        // The root path has no last segment to look up; it goes on to appBarTitle, which returns
        // an empty title for it.
        if (!segments.isEmpty()) {
            // value() gives an empty string for a key the table lacks, without adding it, and that
            // empty string is the sign to fall back. "/sale_list" finds its Bangla title here,
            // while a route missing from the table, say "/new_page", leaves the block and is shown
            // as "New Page".
            const QString bangla = banglaRouteTitles().value(segments.last());
            if (!bangla.isEmpty()) return bangla;
        }
    }
    return appBarTitle(location);
}

void openQuickEntryRoute(Navigator& navigator, const QString& name, const RouteExtras& extras) {
    // Only the names are compared, not the extras: a call for the route already on top is dropped
    // even when it brings other extras, and the open page keeps what has been typed into it.
    if (navigator.topName() == name) return;
    // Replacing instead of pushing keeps the stack from growing as the user goes from one quick
    // entry to the next: with the dashboard below and "sale_entry" on top, opening
    // "purchase_entry" leaves the dashboard directly below the new page.
    navigator.replace(name, extras);
}

void openProfileMenuRoute(Navigator& navigator, const QString& name) {
    // This has to come before the pop below: with "user_profile" on top and chosen again, the page
    // would otherwise be popped and pushed anew, losing its state.
    if (navigator.topName() == name) return;
    const QString top = navigator.topName();
    // The two profile pages take each other's place instead of piling up. From dashboard,
    // user_profile, choosing "business_profile" pops to dashboard and then pushes, giving
    // dashboard, business_profile, so going back leads to the dashboard. With "sale_list" on top
    // nothing is popped and the profile page goes above it. Only the top page is looked at, so a
    // profile page deeper in the stack stays where it is.
    if (top == QStringLiteral("user_profile") || top == QStringLiteral("business_profile")) navigator.pop();
    navigator.push(name);
}

}  // namespace core
