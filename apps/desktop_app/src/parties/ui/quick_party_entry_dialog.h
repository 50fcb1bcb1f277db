#pragma once
// The dialog that adds a customer or supplier from the screen the user is on: name, mobile
// number and, for a supplier, company name.
#include "core/foundation/page_state.h"
#include "parties/state/quick_party_entry_cubit.h"
#include "uikit/dialogs.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <optional>

namespace uikit {
class LabeledTextField;
}
class QPushButton;

namespace parties {

class QuickPartyEntryDialog : public QFrame {
    Q_OBJECT
public:
    explicit QuickPartyEntryDialog(std::unique_ptr<QuickPartyEntryCubit> cubit, QWidget* parent = nullptr);
    QuickPartyEntryCubit& cubit() { return *cubit_; }
    PartyType partyType() const { return cubit_->partyType(); }
    // Marks the form submitted, validates it and, when it passes, saves the party.
    void submit();

signals:
    void saved(const parties::Party& party);
    void closeRequested();

protected:
    // Escape closes the dialog as its close icon does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    bool validate();
    core::PageState<QuickPartyEntryCubit> cubit_;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* mobile_;
    uikit::LabeledTextField* company_ = nullptr;
    QPushButton* submit_;
    QuickPartyEntryState shown_;
};

// Opens the dialog over the context's window. `onFinished` runs once: with the saved party, or
// with nothing when the dialog is closed without saving.
uikit::ModalOverlay* showQuickPartyEntryDialog(PartyRepository& repository, const QString& businessId,
                                               const QString& userId, PartyType partyType, QWidget* context,
                                               std::function<void(const std::optional<Party>&)> onFinished);

}  // namespace parties
