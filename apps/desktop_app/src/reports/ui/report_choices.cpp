/*
 * Builds the row by which a report asks for a choice, caption first and dropdown after it, and
 * adds it to the frame's lines; the dropdown goes back to the caller. A second helper makes a
 * caption alone.
 */
#include "reports/ui/report_choices.h"

#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace reports {

uikit::SearchableDropdown* addReportChoiceLine(ReportPageFrame* frame, const uikit::Tx& label,
                                               const uikit::Tx& placeholder, const uikit::Tx& emptyText,
                                               int maxWidth) {
    auto* line = new QHBoxLayout;
    auto* title = new QLabel(frame);
    uikit::bindText(title, label, QStringLiteral(": "));
    line->addWidget(title, 0, Qt::AlignVCenter);
    auto* dropdown = new uikit::SearchableDropdown(placeholder, frame);
    dropdown->setEmptyText(emptyText);
    dropdown->setMaximumWidth(maxWidth);
    // The dropdown and the stretch after it share the spare width equally until the dropdown
    // reaches maxWidth.
    line->addWidget(dropdown, 1);
    line->addStretch(1);
    frame->linesSlot()->addLayout(line);
    return dropdown;
}

QLabel* reportChoiceCaption(QWidget* parent, const uikit::Tx& text, const QString& tail) {
    auto* caption = new QLabel(parent);
    caption->setFont(uikit::appFont(16, 500));
    uikit::bindText(caption, text, tail);
    return caption;
}

}  // namespace reports
