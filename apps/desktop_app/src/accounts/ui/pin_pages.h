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

// What the PIN entry and the PIN set pages share: the state object, the road they came by, the
// session, the navigation, the pad and the state shown.
template <typename Cubit, typename State>
class PinPage : public QWidget {
public:
    Cubit& cubit() const { return *cubit_; }
    uikit::PinPad* pinPad() const { return pad_; }

protected:
    PinPage(std::unique_ptr<Cubit> cubit, PinRoute route, AccountSession& session, AccountNavigation navigation,
            QWidget* parent)
        : QWidget(parent),
          cubit_(this, std::move(cubit)),
          route_(std::move(route)),
          session_(session),
          navigation_(std::move(navigation)),
          shown_(cubit_->state()) {}

    core::PageState<Cubit> cubit_;
    PinRoute route_;
    AccountSession& session_;
    AccountNavigation navigation_;
    uikit::PinPad* pad_;
    State shown_;
};

class PinEntryPage : public PinPage<PinEntryCubit, PinEntryState> {
    Q_OBJECT
public:
    PinEntryPage(std::unique_ptr<PinEntryCubit> cubit, PinRoute route, AccountSession& session,
                 AccountNavigation navigation, QWidget* parent = nullptr);
    // What a 4-digit PIN starts, without the 150 ms pause.
    void actOnPin(const QString& pin);

private:
    void render(const PinEntryState& previous, const PinEntryState& now);
};

class PinSetPage : public PinPage<PinSetCubit, PinSetState> {
    Q_OBJECT
public:
    PinSetPage(std::unique_ptr<PinSetCubit> cubit, PinRoute route, AccountSession& session,
               AccountNavigation navigation, QWidget* parent = nullptr);

private:
    void render(const PinSetState& previous, const PinSetState& now);
};

}  // namespace accounts
