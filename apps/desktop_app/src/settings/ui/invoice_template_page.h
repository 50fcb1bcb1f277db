#pragma once
// The invoice texts of the business: read-only with an "Edit" control, or a form with "Update".
#include "core/foundation/page_state.h"
#include "settings/state/invoice_template_cubit.h"

#include <memory>
#include <QWidget>

class QVBoxLayout;

namespace settings {

class InvoiceTemplatePage : public QWidget {
    Q_OBJECT
public:
    // Takes the cubit over.
    explicit InvoiceTemplatePage(std::unique_ptr<InvoiceTemplateCubit> cubit, QWidget* parent = nullptr);
    InvoiceTemplateCubit& cubit() { return *cubit_; }

private:
    void render();
    core::PageState<InvoiceTemplateCubit> cubit_;
    QVBoxLayout* body_;
    // What is on screen, so that typing (which changes only the texts) keeps the form.
    std::optional<std::pair<InvoiceTemplateStatus, bool>> shown_;
};

}  // namespace settings
