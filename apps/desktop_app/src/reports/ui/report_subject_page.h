#pragma once
// A report of one subject (a party, a product) picked through a search: the picker line under the
// period frame, the table of the subject's rows, and a PDF of "label: subject" over the same
// columns. The party's items and the product's parties are such reports; each names its setup as
// `subjectPageSetup(std::type_identity<Cubit>)`.
#include "reports/ui/party_report_parts.h"
#include "reports/ui/report_pdf.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace reports {

// A row's text in a column, as the table and the PDF show it (the last column past the end).
template <typename Row>
using ReportColumnText = QString (*)(const Row& row, int index, int column, const QLocale& loc);

// The PDF: header, title and period, "<label>: <subject>", the table over the rows.
template <typename Row>
struct ReportSubjectPdfColumns {
    uikit::Tx subjectLabel;
    std::vector<double> widths;
    std::vector<uikit::Tx> titles;
    ReportColumnText<Row> cell = nullptr;
};

template <typename Row>
class ReportSubjectPdf : public ReportRowsValuePdf<Row, QString> {
public:
    ReportSubjectPdf(ReportPdfContext context, QList<Row> rows, QString subject, ReportSubjectPdfColumns<Row> columns)
        : ReportRowsValuePdf<Row, QString>(std::move(context), std::move(rows), std::move(subject)),
          columns_(std::move(columns)) {}

    printing::layout::PdfDocument build() const {
        using printing::layout::gap;
        const auto body = this->pdfCellBody(this->rows_, int(columns_.widths.size()), columns_.cell, this->locale());
        QStringList titles;
        for (const uikit::Tx& title : columns_.titles) titles << this->text(title);
        return this->reportPdfStandardDocument(
            {this->reportPdfSubjectLine(this->text(columns_.subjectLabel), this->value_), gap(5),
             this->reportPdfTable(columns_.widths, titles, body), gap(20)});
    }

private:
    ReportSubjectPdfColumns<Row> columns_;
};

// What such a report names: its object name and title; the picker's label, the search it runs and
// the answer it lists (`Picks` holds the text searched and the `entries` found); the subject in the
// state, the name it shows and the load of a period for a subject; the texts for no answer and
// for no subject yet (none: the frame's own); the table's columns and the PDF's.
template <typename Cubit, typename Picks, typename Subject>
struct ReportSubjectPageSetup {
    using State = typename ReportScreen<Cubit>::State;
    using Row = typename decltype(State::rows)::value_type;

    const char* objectName;
    uikit::Tx title;
    uikit::Tx pickerLabel;
    void (Cubit::*search)(const QString&);
    Picks State::*picks;
    QList<Subject> Picks::*entries;
    Subject State::*subject;
    QString Subject::*name;
    void (Cubit::*load)(const uikit::DateRange&, const Subject&);
    std::optional<uikit::Tx> noAnswer;
    std::optional<uikit::Tx> pickFirst;
    std::vector<uikit::Tx> columns;
    std::vector<int> flexes;
    ReportSubjectPdfColumns<Row> pdf;
};

// `Pdf` is the report's `ReportSubjectPdf` of its rows.
template <typename Cubit, typename Picks, typename Subject, typename Pdf>
class ReportSubjectPage : public ReportTableScreen<Cubit> {
public:
    using Setup = ReportSubjectPageSetup<Cubit, Picks, Subject>;
    using State = typename Setup::State;
    using Row = typename Setup::Row;

    ReportSubjectPage(std::unique_ptr<Cubit> cubit, ReportPageServices services, QWidget* parent = nullptr)
        : ReportTableScreen<Cubit>(std::move(cubit), std::move(services), parent),
          setup_(subjectPageSetup(std::type_identity<Cubit>{})) {
        this->setObjectName(QString::fromLatin1(setup_.objectName));
        this->makePeriodFrame(
            setup_.title, ReportPeriodKind::monthToDate,
            [load = setup_.load, subject = setup_.subject](Cubit& c, const uikit::DateRange& period) {
                (c.*load)(period, c.state().*subject);
            },
            &ReportSubjectPage::exportPdf);
        picker_ = statePickerLine(
            setup_.pickerLabel, this->cubit_.get(), setup_.search,
            [picks = setup_.picks, entries = setup_.entries](const State& s) -> const QList<Subject>& {
                return (s.*picks).*entries;
            },
            [load = setup_.load](Cubit& c, const Subject& subject) { (c.*load)(c.state().period, subject); },
            this->frame_);
        if (setup_.noAnswer) picker_->setEmptyAnswerText(*setup_.noAnswer);
        this->frame_->linesSlot()->addWidget(picker_);
        this->setReportTable(setup_.columns, setup_.flexes);
        this->followState(&ReportSubjectPage::showState);
    }

    ReportPickerLine* picker() const { return picker_; }

    void exportPdf() {
        const State& state = this->cubit_->state();
        this->template exportReportPdf<Pdf>(setup_.title, state.rows, subjectName(state), setup_.pdf);
    }

private:
    QString subjectName(const State& state) const { return (state.*setup_.subject).*setup_.name; }

    void showState(const State& state) {
        const Picks& picks = state.*setup_.picks;
        if (!this->shown_ || (*this->shown_).*setup_.picks != picks)
            picker_->setAnswer(picks.text, choiceNames(picks.*setup_.entries, setup_.name));
        const QString name = subjectName(state);
        picker_->showChosen(name);
        if (setup_.pickFirst)
            showReportEmptyMessage(this->frame_,
                                   name.isEmpty() ? std::optional(uikit::tr2(*setup_.pickFirst)) : std::nullopt);
        this->showPeriodAndRows(state, state.status == State::kLoading, setup_.pdf.cell);
        this->shown_ = state;
    }

    Setup setup_;
    ReportPickerLine* picker_ = nullptr;
};

}  // namespace reports
