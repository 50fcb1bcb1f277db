/*
 * Runs a dropdown line that searches while the user types, and swaps the message in a report's
 * empty body. Typed text leaves through the search callback, the answer returns through setAnswer
 * together with the text it belongs to, and the index of a chosen row goes to onChosen. The
 * screens push the chosen name back in with showChosen.
 */
#include "reports/ui/party_report_parts.h"

#include "reports/ui/report_choices.h"

#include "uikit/cards.h"
#include "uikit/layout.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace reports {

ReportPickerLine::ReportPickerLine(uikit::Tx label, std::function<void(const QString&)> search,
                                   std::function<void(int)> onChosen, QWidget* parent)
    : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->addWidget(reportChoiceCaption(this, label));
    field_ = new uikit::SearchableDropdown(label, this);
    field_->setObjectName(QStringLiteral("reportPicker"));
    field_->field()->setRequired(true);
    field_->setFixedWidth(300);
    field_->setSearch(std::move(search));
    connect(field_, &uikit::SearchableDropdown::chosen, this, [onChosen = std::move(onChosen)](int index) {
        // A negative index names no row, so it is dropped before it reaches the callback.
        if (index >= 0) onChosen(index);
    });
    row_->addWidget(field_);
    row_->addStretch(1);
}

bool ReportPickerLine::setAnswer(const QString& text, const QStringList& labels) {
    std::vector<uikit::DropdownEntry> entries;
    entries.reserve(size_t(labels.size()));
    // Both fields get the name. A choice comes back as an index, so labels must keep the order of
    // the list the caller looks that index up in.
    for (const QString& l : labels) entries.push_back({l, l});
    return field_->setSearchResults(text, std::move(entries));
}

void ReportPickerLine::showChosen(const QString& name) {
    if (!field_->lineEdit()->hasFocus() && field_->lineEdit()->text() != name) {
        // setText emits textChanged; with the signals blocked, a name set by code is not reported
        // as typing.
        const QSignalBlocker quiet(field_->lineEdit());
        field_->lineEdit()->setText(name);
    }
}

void ReportPickerLine::setEmptyAnswerText(uikit::Tx text) { field_->setEmptyText(text); }

void ReportPickerLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    field_->setFixedWidth(uikit::layoutTypeOf(this) == uikit::LayoutType::desktop ? 300 : 150);
}

void showReportEmptyMessage(ReportPageFrame* frame, const std::optional<QString>& message) {
    QStackedWidget* body = frame->body();
    auto* current = dynamic_cast<uikit::EmptyRecordsView*>(body->widget(1));
    const QString wanted = message.value_or(uikit::EmptyRecordsView(false, std::nullopt).shownText());
    if (current && current->shownText() == wanted) return;
    // Inserting and removing pages moves the current index: with page 1 showing, the insert pushes
    // the old view to 2. The index is therefore remembered and set again at the end.
    const int shown = body->currentIndex();
    auto* next = new uikit::EmptyRecordsView(false, message, body);
    body->insertWidget(1, next);
    if (current) {
        body->removeWidget(current);
        current->deleteLater();
    }
    body->setCurrentIndex(shown);
}

}  // namespace reports
