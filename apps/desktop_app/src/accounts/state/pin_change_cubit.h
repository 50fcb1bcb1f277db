#pragma once
// Changing the PIN: the previous PIN is checked against the stored hash on this machine, the
// new one is taken twice and sent to the server hashed with a fresh salt.
#include "accounts/data/user_repository.h"
#include "core/foundation/cubit.h"
#include "uikit/status_alert.h"

namespace accounts {

namespace pin_change_alerts {
uikit::StatusAlert invalidPin();
uikit::StatusAlert mismatchedPin();
uikit::StatusAlert unknownError();
uikit::StatusAlert pinChanged();
uikit::StatusAlert pinNotChanged(const QString& serverMessage);
}  // namespace pin_change_alerts

enum class PinChangeStatus { initial, loading, success, failure };

struct PinChangeState {
    PinChangeStatus status = PinChangeStatus::initial;
    uikit::StatusAlert alert;
    QString oldPin;
    QString newPin;
    QString confirmPin;
    bool confirmed = false;
    bool operator==(const PinChangeState& o) const {
        return status == o.status && alert.sameAs(o.alert) && oldPin == o.oldPin && newPin == o.newPin &&
               confirmPin == o.confirmPin && confirmed == o.confirmed;
    }
};

class PinChangeCubit : public core::Cubit<PinChangeState> {
    Q_OBJECT
public:
    explicit PinChangeCubit(UserRepository& users, QObject* parent = nullptr);
    void setOldPin(const QString& text);
    void setNewPin(const QString& text);
    void setConfirmNewPin(const QString& text);
    // All three PINs have four characters.
    bool canConfirm() const;
    // Every press starts from confirmed = false, so a press after a failed change submits again.
    void validatePinChange();
    void submitPinChange();

private:
    UserRepository& users_;
};

}  // namespace accounts
