#pragma once
// The phone number field of the sign-in, sign-up and business-user forms: a country choice
// (Bangladesh first chosen) and the national number, checked with libphonenumber.
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "uikit/text_fields.h"

namespace uikit {

struct PhoneCountry {
    QString region;    // "BD"
    QString dialCode;  // "880"
    QString name;      // "Bangladesh"
};

// Every region the phone library knows, by name.
const std::vector<PhoneCountry>& phoneCountries();
// Whether the text is a valid number of the region.
bool isValidPhoneNumber(const QString& region, const QString& text);
// The dial code without "+" followed by the national number; empty when the text does not read.
QString phoneTextFor(const QString& region, const QString& text);
// How a stored number (dial code and national number, "+" optional) is shown: in the local form of
// its country, digits only ("8801711000003" -> "01711000003"); a text that does not read as an
// international number is shown as it is.
QString localPhoneText(const QString& international);

class PhoneNumberField : public QWidget, public FormFieldBase {
    Q_OBJECT
public:
    PhoneNumberField(Tx label, QWidget* parent = nullptr);
    QComboBox* countryBox() const { return country_; }
    LabeledTextField* numberField() const { return number_; }
    QString region() const;
    void setRegion(const QString& region);
    bool isValidNumber() const { return isValidPhoneNumber(region(), number_->text()); }
    // What the callers send: dial code and national number.
    QString phoneText() const { return phoneTextFor(region(), number_->text()); }
    void setValidator(TextValidator validator) { number_->setValidator(std::move(validator)); }
    // Shows an international number (dial code and national number, "+" optional): its country
    // and the national number as people write it (Bangladesh: with the leading 0). False, and
    // nothing changed, when the text does not read as a number.
    bool setInternationalNumber(const QString& text);
    bool validate() override { return number_->validate(); }
    std::optional<QString> errorText() const override { return number_->errorText(); }

signals:
    void submitted();

private:
    QComboBox* country_;
    LabeledTextField* number_;
};

}  // namespace uikit
