#pragma once
#include "uikit/business_type_dropdown.h"
#include "core/foundation/page_state.h"
#include "accounts/state/business_cubits.h"
#include "core/tokens/session_token_repository.h"

#include <memory>
#include <QWidget>
#include <functional>

class QLabel;

namespace uikit {
class LabeledTextField;
}

namespace accounts {

// The create-business form as a sheet over `over`; closes itself after a save or a refusal.
class CreateBusinessSheet : public QWidget {
    Q_OBJECT
public:
    CreateBusinessSheet(std::unique_ptr<BusinessEntryCubit> cubit, std::function<void()> onCreated, QWidget* over);
    ~CreateBusinessSheet() override;
    // Before a save the stored session is checked; a timed-out one signs out and runs
    // onSignedOut instead (the opener goes to "sign_in").
    void setSessionCheck(core::StoredSessionCheck sessionCheck, AuthService* auth, std::function<void()> onSignedOut);
    BusinessEntryCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* addressField() const { return address_; }
    // "Save": checks the session, then saves the new business.
    void onBusinessCreated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The content asks for another size (a field dressed by the style once shown): the sheet follows.
    bool event(QEvent* event) override;

private:
    // Full width at the bottom of `over`, as tall as its content (at most two thirds of `over`).
    void fitToContent();
    void render(const BusinessEntryState& previous, const BusinessEntryState& now);
    core::PageState<BusinessEntryCubit> cubit_;
    std::function<void()> onCreated_;
    core::StoredSessionCheck sessionCheck_;
    bool checkingSession_ = false;
    void continueSave(core::StoredSession session);
    AuthService* auth_ = nullptr;
    std::function<void()> onSignedOut_;
    QWidget* form_;
    QWidget* progress_;
    uikit::BusinessTypeDropdown* types_;
    QLabel* typeError_;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* address_;
    BusinessEntryState shown_;
    // The dimmed layer between the sheet and the page; a tap on it closes the sheet.
    QWidget* barrier_ = nullptr;
};

// Opens the create-business form of the signed-in user over `over`; `onCreated` runs after a save.
CreateBusinessSheet* showCreateBusinessSheet(BusinessRepository& businesses, BusinessTypeRepository& types,
                                             const QString& userId, std::function<void()> onCreated, QWidget* over);

}  // namespace accounts
