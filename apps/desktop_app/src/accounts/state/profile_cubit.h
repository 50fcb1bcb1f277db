#pragma once
// The signed-in user's profile: the read-only view, the form of name and billing details, and
// the photo. Changes go into the local users row; the sync engine uploads them.
#include "accounts/data/user_repository.h"
#include "accounts/state/profile_files.h"
#include "core/foundation/cubit.h"
#include "uikit/l10n.h"

#include <optional>

namespace accounts {

inline constexpr uikit::Tx kUserProfileUpdated{"User profile updated successfully",
                                               "ইউজার প্রোফাইল সফলভাবে আপডেট হয়েছে"};
inline constexpr uikit::Tx kValidNameRequired{"Valid name is required!", "সঠিক নাম দিতে হবে!"};

enum class UserProfileStatus { initial, loading, success, failure };
enum class UserProfileField { name, mobile, billingAddress, billingPhone, city, postalCode, country };

struct UserProfileState {
    UserProfileStatus status = UserProfileStatus::initial;
    QString message;
    bool editing = false;
    QString name;
    QString mobile;
    QString billingAddress;
    QString billingPhone;
    QString city;
    QString postalCode;
    QString country;
    QString pickedImagePath;
    // The signed-in user as the users row has it now.
    UserAccount user;
    bool operator==(const UserProfileState&) const = default;
};

// Words of letters, marks, digits and pictographs with single spaces between them, after
// trimming; an absent text passes. The message follows the validators' language.
std::optional<QString> userNameValidator(const std::optional<QString>& text);

// The account to write: identity, phone, PIN hash and referral codes from the user, the rest
// from the form; the picture is the newly stored one, else the user's own.
UserAccount userAccountFromProfileForm(const UserAccount& user, const UserProfileState& form,
                                       const QString& storedImage);

class UserProfileCubit : public core::Cubit<UserProfileState> {
    Q_OBJECT
public:
    UserProfileCubit(UserRepository& users, ProfileFiles files, QObject* parent = nullptr);

    // Entering edit mode copies the user into the form; leaving only flips the flag.
    void toggleUserProfileEditing();
    void updateUserProfileField(UserProfileField field, const QString& text);
    void pickUserPhoto();
    // A form whose name fails its check is not saved.
    void saveUserProfile();
    std::optional<QString> writeUserProfile(const QString& storedImage);
    const QString& lastStoredPhoto() const { return lastStored_; }

private:
    UserRepository& users_;
    ProfileFiles files_;
    QString lastStored_;
    database::engine::WatchSubscription watch_;
};

}  // namespace accounts
