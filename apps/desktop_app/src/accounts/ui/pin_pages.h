#pragma once
// The PIN flow: entering the PIN and setting a new one.
#include "core/foundation/page_state.h"
#include "accounts/state/account_session.h"
#include "accounts/state/pin_cubits.h"
#include "accounts/ui/account_navigation.h"

#include <memory>
#include <QWidget>
#include <optional>

namespace uikit {
class PinPad;
}

namespace accounts {

struct PinRoute {
    QString from;
    std::optional<QString> userPhone;
    std::optional<QString> salt;
};

class PinEntryPage : public QWidget {
    Q_OBJECT
public:
    PinEntryPage(std::unique_ptr<PinEntryCubit> cubit, PinRoute route, AccountSession& session,
                 AccountNavigation navigation, QWidget* parent = nullptr);
    PinEntryCubit& cubit() const { return *cubit_; }
    uikit::PinPad* pinPad() const { return pad_; }
    // What a 4-digit PIN starts, without the 150 ms pause.
    void actOnPin(const QString& pin);

private:
    void render(const PinEntryState& previous, const PinEntryState& now);
    core::PageState<PinEntryCubit> cubit_;
    PinRoute route_;
    AccountSession& session_;
    AccountNavigation navigation_;
    uikit::PinPad* pad_;
    PinEntryState shown_;
};

class PinSetPage : public QWidget {
    Q_OBJECT
public:
    PinSetPage(std::unique_ptr<PinSetCubit> cubit, PinRoute route, AccountSession& session,
               AccountNavigation navigation, QWidget* parent = nullptr);
    PinSetCubit& cubit() const { return *cubit_; }
    uikit::PinPad* pinPad() const { return pad_; }

private:
    void render(const PinSetState& previous, const PinSetState& now);
    core::PageState<PinSetCubit> cubit_;
    PinRoute route_;
    AccountSession& session_;
    AccountNavigation navigation_;
    uikit::PinPad* pad_;
    PinSetState shown_;
};

}  // namespace accounts
