#pragma once
// "all_parties_report" (every party's balance at a moment) and "sale_purchase_by_party" (what
// each party bought and sold in a period): their screens and PDFs.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

class QLineEdit;

namespace uikit {
class ChoiceFilterMenu;
class LabeledSwitchRow;
}  // namespace uikit

namespace reports {

namespace all_party_texts {
inline constexpr uikit::Tx title{"All Party Report", "সব পার্টি প্রতিবেদন"};
inline constexpr uikit::Tx search{"Search Sale", "সার্চ বিক্রয়"};
inline constexpr uikit::Tx showZeroBalance{"Show Zero Balance", "শূন্য ব্যালেন্স দেখান"};
inline constexpr uikit::Tx receivable{"Receivable", "প্রাপ্য"};
inline constexpr uikit::Tx payable{"Payable", "পেমেন্ট"};
inline constexpr uikit::Tx type{"Type", "টাইপ"};
inline constexpr uikit::Tx receivablePayable{"Receivable/payable", "প্রাপ্য / পরিশোধযোগ্য"};
inline constexpr uikit::Tx totalReceivable{"Total Receivable", "মোট পাবো"};
inline constexpr uikit::Tx totalPayable{"Total Payable", "মোট দিতে হবে"};
}  // namespace all_party_texts

namespace sale_purchase_by_party_texts {
inline constexpr uikit::Tx title{"Sale Purchase By Party", "পার্টি অনুসারে ক্রয় বিক্রয় "};
inline constexpr uikit::Tx parties{"Parties", "পার্টি"};
inline constexpr uikit::Tx purchasePrice{"Purchase Price", "ক্রয় মূল্য"};
inline constexpr uikit::Tx salesPrice{"Sales Price", "বিক্রয় মূল্য"};
}  // namespace sale_purchase_by_party_texts

// Header, title with the date twice, (SN, Party, Receivable/payable, Balance), then the signature
// block beside the totals the party type asks for, computed over the exported rows.
class AllPartyReportPdf : public ReportPdfFrame {
public:
    AllPartyReportPdf(ReportPdfContext context, std::optional<bool> partyType, QList<AllPartyReportRow> rows);
    printing::layout::PdfDocument build() const;

private:
    std::optional<bool> partyType_;
    QList<AllPartyReportRow> rows_;
};

class AllPartyReportScreen : public ReportTableScreen<AllPartyReportCubit> {
    Q_OBJECT
public:
    AllPartyReportScreen(std::unique_ptr<AllPartyReportCubit> cubit, ReportPageServices services,
                         QWidget* parent = nullptr);
    QLineEdit* searchField() const { return search_; }
    uikit::LabeledSwitchRow* zeroSwitch() const { return zero_; }
    uikit::ChoiceFilterMenu* typeMenu() const { return type_; }
    void exportPdf();

private:
    void showState(const AllPartyReportState& state);
    QLineEdit* search_;
    uikit::LabeledSwitchRow* zero_;
    uikit::ChoiceFilterMenu* type_;
};

// Header, title with the period, (SN, Parties, Purchase Qty, Purchase Price, Sales Qty, Sales Price).
class SalePurchaseByPartyPdf : public ReportRowsPdf<SalePurchaseByPartyRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class SalePurchaseByPartyScreen : public ReportTableScreen<SalePurchaseByPartyCubit> {
    Q_OBJECT
public:
    SalePurchaseByPartyScreen(std::unique_ptr<SalePurchaseByPartyCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);
    void exportPdf();

private:
    void showState(const SalePurchaseByPartyState& state);
};

}  // namespace reports
