/*
 * Shows the invoice texts of a business either as read-only rows or as an editable form, and
 * rebuilds the whole column when it moves between the two or to the loading view. Button clicks
 * and typing go to the cubit, whose state changes come back through render(). The constructor only
 * sets up the empty column and the connections; all the content is made in render().
 */
#include "settings/ui/invoice_template_page.h"

#include "uikit/buttons.h"
#include "uikit/form_views.h"
#include "uikit/l10n.h"
#include "uikit/layout_clearing.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/text_fields.h"
#include "settings/ui/invoice_template_page_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace settings {
namespace {
constexpr int kNoteMaxLength = 500;
constexpr int kNoteLines = 6;
}  // namespace

InvoiceTemplatePage::InvoiceTemplatePage(std::unique_ptr<InvoiceTemplateCubit> cubit, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)) {
    setObjectName("invoiceTemplatePage");
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(16, 16, 16, 16);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        // An open form would otherwise count as already drawn and keep its labels in the old
        // language. The rebuilt fields take their texts from the state.
        shown_.reset();
        render();
    });
}

void InvoiceTemplatePage::render() {
    const InvoiceTemplateState& s = cubit_->state();
    const bool loading = s.status == InvoiceTemplateStatus::loading;
    // All statuses other than loading are folded into initial, so a status change while the form
    // is open does not count as a new view.
    const auto view =
        std::make_pair(loading ? InvoiceTemplateStatus::loading : InvoiceTemplateStatus::initial, s.isEditing);
    // While the form is open only the typed texts change: keep the fields as they are.
    if (s.isEditing && !loading && shown_ == view) return;
    shown_ = view;
    // The Edit button's own click can lead here, so the old widgets must not be destroyed on the
    // spot.
    uikit::clearLayoutDeferred(body_);
    if (loading) {
        body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
        return;
    }
    if (!s.isEditing) {
        const accounts::Business& b = s.business;
        body_->addWidget(uikit::labelValueRow(uikit::tr2(kInvoiceTopNote), uikit::textOrNA(b.invoiceTopNote), this));
        // The warranty policy is the business's plain note; the form edits it as warrantyPolicy.
        body_->addWidget(uikit::labelValueRow(uikit::tr2(kWarrantyPolicyNote), uikit::textOrNA(b.note), this));
        body_->addWidget(
            uikit::labelValueRow(uikit::tr2(kInvoiceFooterNote), uikit::textOrNA(b.invoiceFooterNote), this));
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* edit = new QToolButton(this);
        edit->setObjectName("invoiceTemplateEdit");
        edit->setText(QStringLiteral("\u270E ") + uikit::tr2(kEdit));
        edit->setAutoRaise(true);
        connect(edit, &QToolButton::clicked, this, [this] { cubit_->startInvoiceTemplateEdit(); });
        row->addWidget(edit);
        body_->addLayout(row);
        body_->addStretch(1);
        return;
    }
    struct FieldSpec {
        uikit::Tx label;
        QString text;
        const char* name;
        std::function<void(const QString&)> change;
    };
    // Each field passes its text in its own position and nullopt in the other two. The three
    // arguments have the same type, so a swapped order would still compile but change the wrong
    // text.
    const std::vector<FieldSpec> fields{
        {kWarrantyPolicy, s.warrantyPolicy, "warrantyPolicyField",
         [this](const QString& t) { cubit_->changeInvoiceTemplateText(t, std::nullopt, std::nullopt); }},
        {kInvoiceTopNote, s.invoiceTopNote, "invoiceTopNoteField",
         [this](const QString& t) { cubit_->changeInvoiceTemplateText(std::nullopt, t, std::nullopt); }},
        {kInvoiceFooterNote, s.invoiceFooterNote, "invoiceFooterNoteField",
         [this](const QString& t) { cubit_->changeInvoiceTemplateText(std::nullopt, std::nullopt, t); }},
    };
    for (const auto& spec : fields) {
        auto* heading = new QLabel(uikit::tr2(spec.label), this);
        body_->addWidget(heading);
        auto* field = new uikit::MultilineTextField(spec.label, kNoteLines, kNoteMaxLength, this);
        field->setObjectName(spec.name);
        // The text goes in before the signal is connected, so filling the field is not reported to
        // the cubit as typing.
        field->textEdit()->setPlainText(spec.text);
        connect(field, &uikit::MultilineTextField::textChanged, this, spec.change);
        body_->addWidget(field);
    }
    auto* update = new uikit::PrimaryButton(
        kUpdate, [this] { cubit_->saveInvoiceTemplate(); }, this);
    update->setObjectName("invoiceTemplateUpdate");
    body_->addWidget(update);
    body_->addStretch(1);
}

}  // namespace settings
