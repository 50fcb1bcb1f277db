#pragma once
// The variant editor's quick-add dialogs: a new attribute, and a new value of one attribute. Each
// closes on success and hands the saved record to its opener.
#include "catalogue/state/attribute_cubits.h"
#include "catalogue/ui/catalogue_entry_dialog.h"
#include "core/foundation/page_state.h"

#include <functional>
#include <memory>

namespace catalogue {

class AttributeEntryDialog : public CatalogueEntryDialog {
    Q_OBJECT
public:
    explicit AttributeEntryDialog(std::unique_ptr<AttributeEntryCubit> cubit, QWidget* parent = nullptr);
    AttributeEntryCubit& cubit() { return *cubit_; }

signals:
    void saved(const catalogue::Attribute& attribute);

private:
    core::PageState<AttributeEntryCubit> cubit_;
    AttributeEntryState shown_;
};

class AttributeValueEntryDialog : public CatalogueEntryDialog {
    Q_OBJECT
public:
    explicit AttributeValueEntryDialog(std::unique_ptr<AttributeValueEntryCubit> cubit, QWidget* parent = nullptr);
    AttributeValueEntryCubit& cubit() { return *cubit_; }

signals:
    void saved(const catalogue::AttributeValue& value);

private:
    core::PageState<AttributeValueEntryCubit> cubit_;
    AttributeValueEntryState shown_;
};

// Who saves: the signed-in user and the current business.
struct AttributeAuthor {
    QString userId;
    QString businessId;
};

// Open the dialog over the context; `onSaved` runs with the saved record, never when closed.
uikit::ModalOverlay* showAttributeEntryDialog(AttributeRepository& repository, const AttributeAuthor& author,
                                              std::function<void(const Attribute&)> onSaved, QWidget* context);
uikit::ModalOverlay* showAttributeValueEntryDialog(AttributeValueRepository& repository, const QString& attributeId,
                                                   const AttributeAuthor& author,
                                                   std::function<void(const AttributeValue&)> onSaved,
                                                   QWidget* context);

}  // namespace catalogue
