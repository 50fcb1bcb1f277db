#pragma once
// Pieces the party report screens share: the picker line ("Select Party" or "Select Product" with
// a field that asks the database for each typed text), the body's message that asks for a choice,
// and the texts the reports have in common.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_choices.h"
#include "reports/ui/report_frame.h"

#include "uikit/l10n.h"

#include <QWidget>

#include <functional>
#include <optional>
#include "reports/ui/party_report_parts_texts.h"

class QHBoxLayout;
class QLabel;

namespace uikit {
class SearchableDropdown;
}

namespace reports {

// The picker line: the label, ": " and a field labelled with the label and "*", 300 wide on the
// desktop layout (150 otherwise). Each typed text goes to `search`; `setAnswer` lists what the
// database answered for it; a choice goes to `onChosen` with the row's index in that answer.
class ReportPickerLine : public QWidget {
    Q_OBJECT
public:
    ReportPickerLine(uikit::Tx label, std::function<void(const QString&)> search, std::function<void(int)> onChosen,
                     QWidget* parent = nullptr);
    // False when the answer is for another text than the one typed last.
    bool setAnswer(const QString& text, const QStringList& labels);
    // The chosen subject's name, shown while the field is not being typed in.
    void showChosen(const QString& name);
    uikit::SearchableDropdown* field() const { return field_; }
    QHBoxLayout* row() const { return row_; }
    // What the list says when the answer is empty.
    void setEmptyAnswerText(uikit::Tx text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    uikit::SearchableDropdown* field_;
    QHBoxLayout* row_;
};

// A picker line over a state object: each typed text goes to its `search`, a choice among the
// entries `entries(state)` lists to `choose(state object, entry)`.
template <typename Cubit, typename Entries, typename Choose>
ReportPickerLine* statePickerLine(uikit::Tx label, Cubit* cubit, void (Cubit::*search)(const QString&), Entries entries,
                                  Choose choose, QWidget* parent) {
    return new ReportPickerLine(
        label, [cubit, search](const QString& text) { (cubit->*search)(text); },
        [cubit, entries, choose](int index) {
            if (const auto* entry = chosenEntry(entries(cubit->state()), index)) std::invoke(choose, *cubit, *entry);
        },
        parent);
}

// The parties a state's party search answered.
inline const auto partyChoices = [](const auto& state) -> const QList<Party>& { return state.parties.parties; };

// The empty view of the frame's body: its own texts, or `message` (the frame keeps the view at
// index 1 of its body).
void showReportEmptyMessage(ReportPageFrame* frame, const std::optional<QString>& message);

}  // namespace reports
