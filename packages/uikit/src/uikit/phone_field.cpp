/*
 * Pairs a searchable country box with a number box and leaves the reading and checking of numbers
 * to libphonenumber. The free functions keep no state beyond the country list; the widget passes
 * them its chosen region and the typed text. Stored numbers go the other way: they carry their own
 * dial code, are read without a region, and come back as digits in local form, in the widget
 * together with their region.
 */
#include "uikit/phone_field.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <phonenumbers/phonenumberutil.h>
#include <set>

namespace uikit {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

const std::vector<PhoneCountry>& phoneCountries() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<PhoneCountry> countries = [] {
        std::vector<PhoneCountry> list;
        PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
        std::set<std::string> regions;
        util->GetSupportedRegions(&regions);
        for (const std::string& region : regions) {
            const QString code = QString::fromStdString(region);
            const QLocale::Territory territory = QLocale::codeToTerritory(code);
            const QString name = territory == QLocale::AnyTerritory ? code : QLocale::territoryToString(territory);
            list.push_back({code, QString::number(util->GetCountryCodeForRegion(region)), name});
        }
        std::sort(list.begin(), list.end(),
                  [](const PhoneCountry& a, const PhoneCountry& b) { return a.name < b.name; });
        return list;
    }();
    return countries;
}

namespace {
// The region only supplies the dial code for text typed without one; text that starts with "+" is
// read by its own code. A result means the text has the form of a number, not that the number is
// valid.
std::optional<PhoneNumber> parse(const QString& region, const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    PhoneNumber number;
    if (PhoneNumberUtil::GetInstance()->Parse(text.trimmed().toStdString(), region.toStdString(), &number) !=
        PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    return number;
}
}  // namespace

bool isValidPhoneNumber(const QString& region, const QString& text) {
    const auto number = parse(region, text);
    // A number that is valid elsewhere fails here: with region "BD", a good "+44" number parses
    // but is not accepted.
    return number && PhoneNumberUtil::GetInstance()->IsValidNumberForRegion(*number, region.toStdString());
}

QString phoneTextFor(const QString& region, const QString& text) {
    const auto number = parse(region, text);
    if (!number) return {};
    std::string national;
    // The national significant number has no trunk prefix: "01711000003" with region "BD" gives
    // "1711000003", so the result is "8801711000003". Validity is not checked here.
    PhoneNumberUtil::GetInstance()->GetNationalSignificantNumber(*number, &national);
    return QString::number(number->country_code()) + QString::fromStdString(national);
}

QString localPhoneText(const QString& international) {
    const QString trimmed = international.trimmed();
    if (trimmed.isEmpty()) return trimmed;
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // "ZZ" names no country, so the parser needs the leading "+" to take the dial code from the
    // text.
    const QString withPlus = trimmed.startsWith(QLatin1Char('+')) ? trimmed : QStringLiteral("+") + trimmed;
    if (util->Parse(withPlus.toStdString(), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR ||
        !util->IsValidNumber(number))
        return trimmed;
    std::string national;
    util->Format(number, PhoneNumberUtil::NATIONAL, &national);
    QString digits;
    for (const QChar c : QString::fromStdString(national))
        if (c.isDigit()) digits += c;
    return digits.isEmpty() ? trimmed : digits;
}

PhoneNumberField::PhoneNumberField(Tx label, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    country_ = new QComboBox(this);
    country_->setObjectName(QStringLiteral("phoneCountry"));
    country_->setEditable(true);
    // Text typed as a search must not become a new entry, since that entry would carry no region.
    country_->setInsertPolicy(QComboBox::NoInsert);
    for (const PhoneCountry& country : phoneCountries())
        country_->addItem(QStringLiteral("%1 +%2").arg(country.name, country.dialCode), country.region);
    // The completer exists only once the box is editable, so this must follow setEditable.
    // Matching anywhere in the entry lets "880" find a country as well as its name.
    country_->completer()->setFilterMode(Qt::MatchContains);
    country_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    country_->lineEdit()->setPlaceholderText(QStringLiteral("Search Country"));
    // The country takes what "Bangladesh +880" needs; the number gets the rest of the row.
    country_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    country_->setMinimumContentsLength(14);
    country_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    LabeledTextField::Options options;
    options.keyboard = KeyboardType::phone;
    number_ = new LabeledTextField(label, options, this);
    number_->setObjectName(QStringLiteral("phoneNumber"));
    number_->setAutovalidate(true);
    connect(number_, &LabeledTextField::submitted, this, &PhoneNumberField::submitted);
    // The country box lines up with the number's outlined box: below the room the number keeps
    // for its floating label, and as tall as that box.
    auto* countryColumn = new QVBoxLayout;
    countryColumn->setContentsMargins(0, number_->contentsMargins().top(), 0, 0);
    if (auto* box = number_->findChild<QWidget*>(QStringLiteral("outlinedFieldBox")))
        country_->setFixedHeight(box->minimumHeight());
    countryColumn->addWidget(country_);
    countryColumn->addStretch(1);
    row->addLayout(countryColumn);
    row->addWidget(number_, 1);
    setRegion(QStringLiteral("BD"));
}

bool PhoneNumberField::setInternationalNumber(const QString& text) {
    QString international = text.trimmed();
    if (international.isEmpty()) return false;
    if (!international.startsWith(QLatin1Char('+'))) international.prepend(QLatin1Char('+'));
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // The checks all come before the first widget change, so a false return leaves country and
    // number as they were.
    if (util->Parse(international.toStdString(), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR) return false;
    std::string region;
    // Several regions share a dial code, such as +1, so the region is worked out from the whole
    // number; "ZZ" means none matched.
    util->GetRegionCodeForNumber(number, &region);
    if (region.empty() || region == "ZZ") return false;
    std::string national;
    util->Format(number, PhoneNumberUtil::NATIONAL, &national);
    QString digits;
    for (const QChar c : QString::fromStdString(national))
        if (c.isDigit()) digits += c;
    setRegion(QString::fromStdString(region));
    number_->setText(digits);
    return true;
}

// Read from the selected item, not from the edit line, so a half-typed search still gives the
// region chosen before.
QString PhoneNumberField::region() const { return country_->currentData().toString(); }

void PhoneNumberField::setRegion(const QString& region) {
    // A code that is not in the list leaves the selection unchanged.
    const int index = country_->findData(region);
    if (index >= 0) country_->setCurrentIndex(index);
}

}  // namespace uikit
