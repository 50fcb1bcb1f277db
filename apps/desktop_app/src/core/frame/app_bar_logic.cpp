#include "core/frame/app_bar_logic.h"

#include "core/navigation/navigator.h"

#include "uikit/l10n.h"

#include <QHash>
#include <QStringList>

namespace core {

QString appBarTitle(const QUrl& location) {
    const QStringList segments = location.path().split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) return {};
    QStringList words;
    for (const QString& part : segments.last().split(u'_', Qt::SkipEmptyParts))
        words << part.left(1).toUpper() + part.mid(1);
    return words.join(u' ');
}

namespace {

// Bangla titles of the frame's routes (the English ones are derived from the route names).
const QHash<QString, QString>& banglaRouteTitles() {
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
        {"user_management", "ইউজার ব্যবস্থাপনা"},
        {"user_entry", "ইউজার এন্ট্রি"},
        {"close_financial_year", "আর্থিক বছর শেষ করুন"},
        {"referral_info", "রেফারেল"},
        {"change_pin_code", "পিন কোড পরিবর্তন"},
        {"help_and_support", "সাহায্য ও সহায়তা"},
        {"video_tutorial", "ভিডিও টিউটোরিয়াল"},
        {"error_page", "ত্রুটি"},
        {"data_backup", "ডাটা ব্যাকআপ"},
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
    };
    return titles;
}

}  // namespace

QString shownAppBarTitle(const QUrl& location) {
    if (uikit::currentLanguage() == uikit::Language::bengali) {
        const QStringList segments = location.path().split(u'/', Qt::SkipEmptyParts);
        if (!segments.isEmpty()) {
            const QString bangla = banglaRouteTitles().value(segments.last());
            if (!bangla.isEmpty()) return bangla;
        }
    }
    return appBarTitle(location);
}

void openQuickEntryRoute(Navigator& navigator, const QString& name, const RouteExtras& extras) {
    if (navigator.topName() == name) return;
    navigator.replace(name, extras);
}

void openProfileMenuRoute(Navigator& navigator, const QString& name) {
    if (navigator.topName() == name) return;
    const QString top = navigator.topName();
    if (top == QStringLiteral("user_profile") || top == QStringLiteral("business_profile")) navigator.pop();
    navigator.push(name);
}

}  // namespace core
