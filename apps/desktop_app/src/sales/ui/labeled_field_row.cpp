/*
 * Builds a form row whose label and field are both children of the row widget, so Qt deletes them
 * together with it.
 */
#include "sales/ui/labeled_field_row.h"

#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace sales {

LabeledFieldRow::LabeledFieldRow(uikit::Tx label, ChangeAction onChanged, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setFont(uikit::appFont(16, 500));
    label_->setWordWrap(true);
    uikit::bindText(label_, label, QStringLiteral(" :"));
    field_ = new uikit::LabeledTextField(label, this);
    row->addWidget(label_, 2);
    row->addWidget(field_, 4);
    // The change action may be empty; the check is needed because calling an empty std::function
    // throws.
    connect(field_, &uikit::LabeledTextField::textChanged, this, [onChanged = std::move(onChanged)](const QString& text) {
        if (onChanged) onChanged(text);
    });
}

}  // namespace sales
