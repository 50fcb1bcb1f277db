#pragma once
// The signed-in user and the current business as the start-up reads them.
#include <QString>

namespace core {

struct UserAccount {
    QString id;
    QString userName;
    QString userPhone;
    QString ownReferralCode;
    QString image;
    bool operator==(const UserAccount&) const = default;
};

// The one value that stands for "nobody is signed in".
inline const UserAccount kEmptyUserAccount{};
inline bool userAccountIsEmpty(const UserAccount& account) { return account == kEmptyUserAccount; }

// The current-business record; businessId is empty when no business is selected.
struct CurrentBusinessRecord {
    QString businessId;
    bool operator==(const CurrentBusinessRecord&) const = default;
};

}  // namespace core
