#pragma once
// One labelled input row of a form: the label with " :" in the left two sixths, a labelled text
// field of the same label in the right four sixths, its every new text handed to the change action.
#include "uikit/text_binding.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace uikit {
class LabeledTextField;
}

namespace sales {

class LabeledFieldRow : public QWidget {
    Q_OBJECT
public:
    using ChangeAction = std::function<void(const QString& text)>;
    LabeledFieldRow(uikit::Tx label, ChangeAction onChanged, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    uikit::LabeledTextField* field() const { return field_; }

private:
    QLabel* label_ = nullptr;
    uikit::LabeledTextField* field_ = nullptr;
};

}  // namespace sales
