#pragma once
// The small add/update dialog of the catalogue lists: a title with a close button, one name field
// checked against the listed names, an optional read-only second field (a category's parent), and
// a full-width "Save" / "Update" button. The member dialogs give the texts and run the save.
#include "catalogue/state/catalogue_list_state.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"

#include <QFrame>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;

namespace uikit {
class LabeledTextField;
class PrimaryButton;
}  // namespace uikit

namespace catalogue {

// When the name field shows its message.
enum class NameValidation {
    always,           // from the first frame
    onInteraction,    // after the first edit
    afterFirstSubmit  // after the first press of the button, then always
};

class CatalogueEntryDialog : public QFrame {
    Q_OBJECT
public:
    struct Options {
        uikit::Tx title;
        uikit::Tx nameLabel;
        uikit::Tx requiredMessage;
        uikit::Tx existsMessage;
        NameValidation validation = NameValidation::onInteraction;
        QStringList existingNames{};
        // The record's name in edit mode.
        std::optional<QString> editedName{};
        // An edited record whose name is empty starts its field with "N/A".
        bool emptyEditedNameShowsNA = false;
        std::optional<uikit::Tx> secondLabel{};  // a read-only field under the name
        bool requiredMark = false;
        // A check of its own in place of the listed names; answers the field's message.
        std::function<std::optional<QString>(const QString&)> check{};
        std::optional<uikit::Tx> buttonText{};
    };
    explicit CatalogueEntryDialog(Options options, QWidget* parent = nullptr);

    // True when opened with a record to edit.
    bool isEditMode() const { return options_.editedName.has_value(); }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* secondField() const { return second_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    QLabel* titleLabel() const { return title_; }
    void setTitle(uikit::Tx title);
    void setNameLabel(uikit::Tx label);
    void setSecondText(const QString& text);
    void showSecondField(bool shown);
    // Only a progress circle while busy; the button refuses presses.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // Validates the name and, when valid, hands the trimmed name to `save`.
    void submit();

signals:
    void saveRequested(const QString& trimmedName);
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<QString> message(const QString& value) const;
    Options options_;
    bool validating_ = false;
    bool busy_ = false;
    QStackedLayout* stack_;
    QLabel* title_;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* second_ = nullptr;
    uikit::PrimaryButton* save_;
};

// Puts the dialog over the context's window (20 % of its width on the desktop layout, 40 % on
// smaller ones); a tap outside or the close button closes it.
uikit::ModalOverlay* showCatalogueEntryOverlay(CatalogueEntryDialog* dialog, QWidget* context);

}  // namespace catalogue
