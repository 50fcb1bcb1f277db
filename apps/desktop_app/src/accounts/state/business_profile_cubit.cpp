#include "accounts/state/business_profile_cubit.h"

#include "uikit/file_picking.h"
#include "uikit/validators.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace accounts {

std::optional<QString> businessProfileNameValidator(const QString& text) { return uikit::businessNameValidator(text); }

// Checks presence only: a text of spaces trims to empty and gets the message, while any other text
// passes whatever its format.
std::optional<QString> businessProfilePhoneValidator(const QString& text) {
    if (text.trimmed().isEmpty()) return uikit::tr2(kBusinessPhoneRequired);
    return std::nullopt;
}

std::optional<QString> businessProfileAddressValidator(const QString& text) {
    return uikit::businessAddressValidator(text);
}

// Each validator returns a message on failure and nothing on success, so the form is valid when
// all three return nothing.
bool businessProfileFormValid(const BusinessProfileState& s) {
    return !businessProfileNameValidator(s.businessName) && !businessProfilePhoneValidator(s.businessPhone) &&
           !businessProfileAddressValidator(s.businessAddress);
}

Business businessFromProfileForm(const BusinessProfileState& s, const QString& storedImage) {
    // Starting from the watched business keeps whatever the form does not edit.
    Business b = s.business;
    b.businessName = s.businessName;
    b.businessPhone = s.businessPhone;
    b.businessAddress = s.businessAddress;
    // The optional fields receive the form text even when it is empty, so a business without a
    // city is written with an empty city, not an unset one.
    b.billingAddress = s.billingAddress;
    b.billingPhone = s.billingPhone;
    b.city = s.city;
    b.postalCode = s.postalCode;
    b.country = s.country;
    b.businessWebsite = s.businessWebsite;
    b.businessService = s.businessService;
    b.email = s.email;
    b.businessTypeId = s.businessTypeId;
    if (!storedImage.isEmpty()) b.image = storedImage;
    return b;
}

BusinessProfileCubit::BusinessProfileCubit(BusinessRepository& businesses, QString businessId, ProfileFiles files,
                                           QObject* parent)
    : Cubit(BusinessProfileState{}, parent),
      businesses_(businesses),
      businessId_(std::move(businessId)),
      files_(std::move(files)) {
    // The types must be in the state before the watch starts, because its callback looks up the
    // business's type in that list.
    BusinessProfileState withTypes = state();
    // Without the types (the repository has logged why) the form still shows the business.
    withTypes.businessTypes = businesses_.readLocalBusinessTypes().valueOr({});
    emitState(withTypes);
    watch_ = businesses_.watchCurrentBusiness(businessId_, [this](const Business& business) {
        BusinessProfileState next = state();
        next.business = business;
        // Reset first, so a type id missing from the list shows the empty type and not the one of
        // the previous update.
        next.businessType = emptyBusinessType;
        for (const BusinessType& type : next.businessTypes)
            if (type.id == business.businessTypeId) {
                next.businessType = type;
                break;
            }
        emitState(next);
    });
}

BusinessProfileCubit::~BusinessProfileCubit() = default;

// Opening the form refills every text from the business, which drops edits left from an earlier
// round. Closing only flips the flag.
void BusinessProfileCubit::toggleProfileEditing() {
    BusinessProfileState next = state();
    if (!next.editing) {
        const Business& b = next.business;
        next.businessName = b.businessName;
        next.businessPhone = b.businessPhone;
        next.businessAddress = b.businessAddress;
        next.billingAddress = b.billingAddress.value_or(QString());
        next.billingPhone = b.billingPhone.value_or(QString());
        next.city = b.city.value_or(QString());
        next.postalCode = b.postalCode.value_or(QString());
        next.country = b.country.value_or(QString());
        next.businessWebsite = b.businessWebsite.value_or(QString());
        next.businessService = b.businessService.value_or(QString());
        next.email = b.email.value_or(QString());
        next.businessTypeId = b.businessTypeId;
    }
    next.editing = !next.editing;
    emitState(next);
}

void BusinessProfileCubit::updateProfileField(BusinessProfileField field, const QString& text) {
    BusinessProfileState next = state();
    // Points into the local copy, so the assignment after the switch changes what is emitted.
    // Every enumerator needs a case here, since the pointer is dereferenced without a check.
    QString* target = nullptr;
    switch (field) {
        case BusinessProfileField::businessName:
            target = &next.businessName;
            break;
        case BusinessProfileField::businessPhone:
            target = &next.businessPhone;
            break;
        case BusinessProfileField::businessAddress:
            target = &next.businessAddress;
            break;
        case BusinessProfileField::billingAddress:
            target = &next.billingAddress;
            break;
        case BusinessProfileField::billingPhone:
            target = &next.billingPhone;
            break;
        case BusinessProfileField::city:
            target = &next.city;
            break;
        case BusinessProfileField::postalCode:
            target = &next.postalCode;
            break;
        case BusinessProfileField::country:
            target = &next.country;
            break;
        case BusinessProfileField::businessWebsite:
            target = &next.businessWebsite;
            break;
        case BusinessProfileField::businessService:
            target = &next.businessService;
            break;
        case BusinessProfileField::email:
            target = &next.email;
            break;
        case BusinessProfileField::businessTypeId:
            target = &next.businessTypeId;
            break;
    }
    *target = text;
    emitState(next);
}

// Picking only records the path or the failure text; the picture is handed over for storing when
// the profile is saved.
void BusinessProfileCubit::pickBusinessLogo() {
    pickPicture(
        files_,
        [this](const QString& path) {
            emitState(uikit::withMember(state(), &BusinessProfileState::pickedImagePath, path));
        },
        [this](const QString& text) { emitState(uikit::withStatus(state(), BusinessProfileStatus::failure, text)); });
}

void BusinessProfileCubit::enableAlwaysValidate() {
    emitState(uikit::withMember(state(), &BusinessProfileState::validateAlways, true));
}

std::optional<QString> BusinessProfileCubit::writeBusinessProfile(const QString& storedLogo) {
    return businesses_
        .updateBusinessProfile(businessFromProfileForm(state(), storedLogo.isEmpty() ? lastStored_ : storedLogo))
        .failureOrNone();
}

void BusinessProfileCubit::saveBusinessProfile() {
    if (state().status == BusinessProfileStatus::loading) return;
    if (!businessProfileFormValid(state())) {
        enableAlwaysValidate();
        return;
    }
    emitState(uikit::withStatus(state(), BusinessProfileStatus::loading, QString()));
    storePictureThenWrite(
        files_, this, lastStored_, state().pickedImagePath,
        [this](const QString& stored) { return writeBusinessProfile(stored); },
        [this](std::optional<QString> failure, QString stored) {
            if (!stored.isEmpty()) lastStored_ = stored;
            emitState(uikit::settledState(state(), failure, BusinessProfileStatus::success,
                                          BusinessProfileStatus::failure, kBusinessProfileUpdated));
        });
}

}  // namespace accounts
