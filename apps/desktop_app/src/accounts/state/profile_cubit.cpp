/*
 * Keeps the watched user and the edit form side by side in one state, so a change in the users row
 * doesn't overwrite what is being typed. Entering edit mode fills the form, field updates alter
 * it, and saving merges it with the user into one account to write. A picked photo stays a mere
 * path until the save, which stores the file first and then writes the row.
 */
#include "accounts/state/profile_cubit.h"

#include "uikit/file_picking.h"
#include "uikit/state_outcome.h"
#include "uikit/state_member.h"

#include <QRegularExpression>

namespace accounts {

// Returns the error message, or none when the name is valid. "Anna Lee" passes, also with spaces
// around it. Two spaces between the words, a hyphen or an empty text fail, since the pattern needs
// at least one allowed character at the end.
std::optional<QString> userNameValidator(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    static const QRegularExpression pattern(
        QStringLiteral(
            "^(?:[\\p{L}\\p{M}\\p{N}\\p{Extended_Pictographic}]+ ?)*[\\p{L}\\p{M}\\p{N}\\p{Extended_Pictographic}]$"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (pattern.match(text->trimmed()).hasMatch()) return std::nullopt;
    return uikit::tr2(kValidNameRequired);
}

// Starts from a blank account, so a field not assigned here is written with its default; a field
// added to UserAccount needs a line here too. The form's mobile is deliberately not a source: the
// phone comes from the user.
UserAccount userAccountFromProfileForm(const UserAccount& user, const UserProfileState& form,
                                       const QString& storedImage) {
    UserAccount a;
    a.id = user.id;
    a.userPhone = user.userPhone;
    a.pin = user.pin;
    a.otherReferralCode = user.otherReferralCode;
    a.ownReferralCode = user.ownReferralCode;
    a.userName = form.name;
    a.billingAddress = form.billingAddress;
    a.billingPhone = form.billingPhone;
    a.city = form.city;
    a.postalCode = form.postalCode;
    a.country = form.country;
    a.image = storedImage.isEmpty() ? user.image : storedImage;
    return a;
}

UserProfileCubit::UserProfileCubit(UserRepository& users, ProfileFiles files, QObject* parent)
    : Cubit(UserProfileState{}, parent),
      users_(users),
      files_(std::move(files)) {
    // Replaces only the user member; the form fields, the edit flag and the picked path stay as
    // they are.
    watch_ = users_.watchCurrentUser(CurrentUserMode::empty, [this](const UserAccount& user) {
        emitState(uikit::withMember(state(), &UserProfileState::user, user));
    });
}

void UserProfileCubit::toggleUserProfileEditing() {
    UserProfileState next = state();
    // Tests the flag before it is flipped. Absent values become empty texts in the form, and each
    // new entry overwrites what an earlier edit left there.
    if (!next.editing) {
        const UserAccount& u = next.user;
        next.name = u.userName.value_or(QString());
        next.mobile = u.userPhone;
        next.billingAddress = u.billingAddress.value_or(QString());
        next.billingPhone = u.billingPhone.value_or(QString());
        next.city = u.city.value_or(QString());
        next.postalCode = u.postalCode.value_or(QString());
        next.country = u.country.value_or(QString());
    }
    next.editing = !next.editing;
    emitState(next);
}

void UserProfileCubit::updateUserProfileField(UserProfileField field, const QString& text) {
    UserProfileState next = state();
    // Has no default case, so a compiler can warn when a new field is left out.
    switch (field) {
        case UserProfileField::name:
            next.name = text;
            break;
        case UserProfileField::mobile:
            next.mobile = text;
            break;
        case UserProfileField::billingAddress:
            next.billingAddress = text;
            break;
        case UserProfileField::billingPhone:
            next.billingPhone = text;
            break;
        case UserProfileField::city:
            next.city = text;
            break;
        case UserProfileField::postalCode:
            next.postalCode = text;
            break;
        case UserProfileField::country:
            next.country = text;
            break;
    }
    emitState(next);
}

void UserProfileCubit::pickUserPhoto() {
    pickPicture(
        files_,
        [this](const QString& path) {
            emitState(uikit::withMember(state(), &UserProfileState::pickedImagePath, path));
        },
        [this](const QString& text) { emitState(uikit::withStatus(state(), UserProfileStatus::failure, text)); });
}

// Reads the state when called, which for a picked photo is after the file was stored, so edits
// made meanwhile are written too. Returns the failure text, or none.
std::optional<QString> UserProfileCubit::writeUserProfile(const QString& storedImage) {
    return users_.updateUserProfile(userAccountFromProfileForm(state().user, state(), storedImage)).failureOrNone();
}

// Ignores the press while a save is running or when the name is invalid, with no state change in
// either case.
void UserProfileCubit::saveUserProfile() {
    if (state().status == UserProfileStatus::loading || userNameValidator(state().name)) return;
    emitState(uikit::withStatus(state(), UserProfileStatus::loading, QString()));
    storePictureThenWrite(
        files_, this, lastStored_, state().pickedImagePath,
        [this](const QString& stored) { return writeUserProfile(stored.isEmpty() ? lastStored_ : stored); },
        [this](std::optional<QString> failure, QString stored) {
            // After a failure the name handed back is the earlier one, so lastStored_ doesn't
            // change.
            if (!stored.isEmpty()) lastStored_ = stored;
            emitState(uikit::settledState(state(), failure, UserProfileStatus::success, UserProfileStatus::failure,
                                          uikit::tr2(kUserProfileUpdated)));
        });
}

}  // namespace accounts
