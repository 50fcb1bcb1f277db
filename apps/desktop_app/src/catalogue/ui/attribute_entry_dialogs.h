#pragma once
// The variant editor's quick-add dialogs: a new attribute, and a new value of one attribute. Each
// closes on success and hands the saved record to its opener.
#include "catalogue/state/attribute_cubits.h"
#include "catalogue/ui/catalogue_entry_dialog.h"
#include "core/foundation/page_state.h"

#include <functional>
#include <memory>

namespace catalogue {

// What tells the attribute dialog from the attribute value dialog: its object name and texts.
struct QuickAddTexts {
    const char* objectName;
    uikit::Tx title;
    uikit::Tx nameLabel;
    uikit::Tx requiredMessage;
    uikit::Tx buttonText;
};

// What both quick-add dialogs hold: their state object and the state shown last. The field's
// message is `problem` of the typed text and the state; a save adds the text through `add`, and
// the Dialog's `saved` signal hands on the state's `saved` row.
template <typename Dialog, typename EntryCubit, typename State, typename Row>
class QuickAddEntryDialog : public CatalogueEntryDialog {
public:
    EntryCubit& cubit() { return *cubit_; }

protected:
    using Problem = std::optional<QString> (*)(const QString& typed, const State& state);
    QuickAddEntryDialog(const QuickAddTexts& texts, Problem problem, std::unique_ptr<EntryCubit> cubit,
                        void (EntryCubit::*add)(const QString&), std::optional<Row> State::*saved, QWidget* parent);

private:
    core::PageState<EntryCubit> cubit_;
    State shown_;
};

class AttributeEntryDialog
    : public QuickAddEntryDialog<AttributeEntryDialog, AttributeEntryCubit, AttributeEntryState, Attribute> {
    Q_OBJECT
public:
    explicit AttributeEntryDialog(std::unique_ptr<AttributeEntryCubit> cubit, QWidget* parent = nullptr);

signals:
    void saved(const catalogue::Attribute& attribute);
};

class AttributeValueEntryDialog : public QuickAddEntryDialog<AttributeValueEntryDialog, AttributeValueEntryCubit,
                                                             AttributeValueEntryState, AttributeValue> {
    Q_OBJECT
public:
    explicit AttributeValueEntryDialog(std::unique_ptr<AttributeValueEntryCubit> cubit, QWidget* parent = nullptr);

signals:
    void saved(const catalogue::AttributeValue& value);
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
