#pragma once
// The sheet in which the user picks a party from a given list, with a search field and a
// shortcut to create a new party.
#include "parties/data/party_dialogs.h"
#include "parties/data/party_models.h"
#include "uikit/dialogs.h"

#include <QFrame>
#include <QList>

#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace parties {

// The parties, in the given order, whose lower-cased name contains the lower-cased text or whose
// mobile number contains the text as typed; all of them for an empty text.
QList<Party> filterPickerParties(const QList<Party>& parties, const QString& text);

class PartyPickerSheet : public QFrame {
    Q_OBJECT
public:
    using OnPicked = std::function<void(const Party&)>;
    // Asked for each typed text (the empty one first); its answer, a page of parties, is shown
    // while that text is still typed.
    using Search = PartyDialogs::Search;
    PartyPickerSheet(QList<Party> parties, OnPicked onPicked, QWidget* parent = nullptr);
    // The parties a search answers instead of a list held here.
    PartyPickerSheet(Search search, OnPicked onPicked, QWidget* parent = nullptr);
    const QList<Party>& visibleParties() const { return visible_; }

signals:
    // After the pick action ran with the tapped party.
    void picked();
    void addRequested();

private:
    void search(const QString& text);
    void showList();
    QList<Party> parties_;
    QList<Party> visible_;
    Search searchParties_;
    OnPicked onPicked_;
    QLineEdit* search_;
    QVBoxLayout* list_;
};

// Opens the sheet over the context's window. A tapped party runs `onPicked` and closes the
// sheet; the add button closes the sheet, then runs `openPartyEntry` (the "party_entry" route).
uikit::ModalOverlay* showPartyPickerSheet(QWidget* context, QList<Party> parties, PartyPickerSheet::OnPicked onPicked,
                                          std::function<void()> openPartyEntry);
// The same over the parties a search answers.
uikit::ModalOverlay* showPartyPickerSheet(QWidget* context, PartyPickerSheet::Search search,
                                          PartyPickerSheet::OnPicked onPicked, std::function<void()> openPartyEntry);

}  // namespace parties
