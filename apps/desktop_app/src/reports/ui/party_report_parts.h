#pragma once
// Pieces the party report screens share: the picker line ("Select Party" or "Select Product" with
// a field that asks the database for each typed text), the body's message that asks for a choice,
// and the texts the reports have in common.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_frame.h"

#include "uikit/l10n.h"

#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace uikit {
class SearchableDropdown;
}

namespace reports {

namespace party_report_texts {
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx selectParty{"Select Party", "পার্টি নির্বাচন করুন"};
inline constexpr uikit::Tx selectProduct{"Select Product", "পণ্য নির্বাচন করুন"};
inline constexpr uikit::Tx pickPartyFirst{"Please select a party to continue.", "Please select a party to continue."};
inline constexpr uikit::Tx noProductFound{"No Product Found!", "No Product Found!"};
inline constexpr uikit::Tx openingBalance{"Opening Balance", "শুরুর ব্যালেন্স"};
inline constexpr uikit::Tx party{"Party", "পার্টি"};
inline constexpr uikit::Tx partyName{"Party Name", "পার্টির নাম"};
inline constexpr uikit::Tx productName{"Product Name", "পণ্যের নাম"};
inline constexpr uikit::Tx purchaseQty{"Purchase Qty", "ক্রয়ের  পরিমাণ"};
inline constexpr uikit::Tx salesQty{"Sales Qty", "বিক্রয় পরিমাণ"};
inline constexpr uikit::Tx transactionType{"Transaction Type", "লেনদেনের ধরণ"};
inline constexpr uikit::Tx balance{"Balance", "ব্যালেন্স"};
inline constexpr uikit::Tx address{"Address", "ঠিকানা"};
inline constexpr uikit::Tx phoneNumber{"Phone number", "ফোন নম্বর"};
}  // namespace party_report_texts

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

// The empty view of the frame's body: its own texts, or `message` (the frame keeps the view at
// index 1 of its body).
void showReportEmptyMessage(ReportPageFrame* frame, const std::optional<QString>& message);

}  // namespace reports
