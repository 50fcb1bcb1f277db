#pragma once
// The current business's profile: the read-only view, the form and the logo. A change is written
// into the local businesses row; the sync engine uploads it.
#include "accounts/data/business_repository.h"
#include "accounts/state/profile_files.h"
#include "core/foundation/cubit.h"
#include "uikit/l10n.h"

#include <optional>

namespace accounts {

inline const QString kBusinessProfileUpdated = QStringLiteral("Business Information updated successfully");
inline constexpr uikit::Tx kBusinessPhoneRequired{"Business mobile number is required!", "ব্যবসার মোবাইল নম্বর দিতে হবে"};

enum class BusinessProfileStatus { initial, loading, success, failure };
enum class BusinessProfileField {
    businessName,
    businessPhone,
    businessAddress,
    billingAddress,
    billingPhone,
    city,
    postalCode,
    country,
    businessWebsite,
    businessService,
    email,
    businessTypeId
};

struct BusinessProfileState {
    BusinessProfileStatus status = BusinessProfileStatus::initial;
    QString message;
    bool editing = false;
    Business business;
    QString businessName, businessPhone, businessAddress, billingAddress, billingPhone, city, postalCode, country;
    bool validateAlways = false;
    QString pickedImagePath;
    QString businessWebsite, businessService, email, businessTypeId;
    QList<BusinessType> businessTypes;
    BusinessType businessType;
    bool operator==(const BusinessProfileState&) const = default;
};

// The form's checks: the name as a business name, the mobile number and the address required
// (each with its own message).
std::optional<QString> businessProfileNameValidator(const QString& text);
std::optional<QString> businessProfilePhoneValidator(const QString& text);
std::optional<QString> businessProfileAddressValidator(const QString& text);
bool businessProfileFormValid(const BusinessProfileState& state);

// The business with the twelve form texts and the picture (the newly stored one, else its own).
Business businessFromProfileForm(const BusinessProfileState& form, const QString& storedImage);

class BusinessProfileCubit : public core::Cubit<BusinessProfileState> {
    Q_OBJECT
public:
    BusinessProfileCubit(BusinessRepository& businesses, QString businessId, ProfileFiles files,
                         QObject* parent = nullptr);
    ~BusinessProfileCubit() override;

    void toggleProfileEditing();
    void updateProfileField(BusinessProfileField field, const QString& text);
    void pickBusinessLogo();
    // A failed validation: from now on the form checks on every change.
    void enableAlwaysValidate();
    // An invalid form only turns validateAlways on; nothing is written.
    void saveBusinessProfile();
    const QString& lastStoredLogo() const { return lastStored_; }

private:
    // The form's business with the stored logo name (or the business's own image) written back.
    std::optional<QString> writeBusinessProfile(const QString& storedLogo);
    BusinessRepository& businesses_;
    QString businessId_;
    ProfileFiles files_;
    QString lastStored_;
    database::engine::WatchSubscription watch_;
};

}  // namespace accounts
