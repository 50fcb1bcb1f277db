#pragma once
// The management tests' world: the account world plus what the sync engine would bring for a
// business (roles, menus and the role's permissions, the memberships), copied from the stand-in
// server's own tables.
#include "accounts_fixture.h"

#include "accounts/data/business_user_repository.h"
#include "accounts/data/permission_repository.h"
#include "core/tokens/jwt.h"
#include "testing/unsigned_token.h"

namespace accounts_test {

class ManagementWorld : public AccountsWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the server's rows of `table` that match `where` into the local table (the columns
    // both have).
    void copyServerRows(const QString& table, const QString& where = QStringLiteral("1"),
                        const QVariantList& params = {});
    // A query on the server's data file.
    QList<QVariantMap> serverRows(const QString& sql, const QVariantList& params = {});
    QString serverRoleId(const QString& roleName);

    // Creates a business for the signed-in user and moves the session to it.
    QString createAndEnterBusiness(const QString& name);
    // Moves the signed-in user's session to the business (a token with the user's role there).
    void enterBusiness(const QString& businessId);
    // Signs in an existing account on this device (code, PIN, the users row).
    void signIn(const QString& phone, const QString& pin);
    // What the business stream delivers for the stored token: roles, menus, the token role's
    // permissions and the business's memberships.
    void deliverBusinessRows(const QString& businessId);
    QString signedInUserId() { return sync->currentUserId(); }

    std::unique_ptr<accounts::BusinessUserRepository> businessUsers;
    std::unique_ptr<accounts::PermissionRepository> permissions;
};

// A token whose payload holds the claims; the client reads tokens without checking signatures.
using testing_support::unsignedToken;

}  // namespace accounts_test
