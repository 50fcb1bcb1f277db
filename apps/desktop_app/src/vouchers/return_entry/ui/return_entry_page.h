#pragma once
// A return entry page over the kind's state object: its editor, lines and payment panel laid out
// by layOutReturnEntry, a new message shown as a toast and a successful save closing the page.
#include "core/foundation/page_state.h"
#include "vouchers/return_entry/ui/return_entry_frame.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

namespace vouchers {

// Editor, Lines and Panel are made on the state object (the panel also with isUpdate and the
// actions); the state's `status` has `failure` and `success`; Actions has `close`.
template <class Cubit, class Actions, class Editor, class Lines, class Panel>
class ReturnEntryPage : public QWidget {
public:
    Cubit& cubit() const { return *cubit_; }
    Editor* lineEditor() const { return editor_; }
    Lines* linesTable() const { return lines_; }
    Panel* panel() const { return panel_; }

protected:
    // `prefix` names the page (prefix + "EntryPage") and its cards.
    ReturnEntryPage(const QString& prefix, std::unique_ptr<Cubit> cubit, bool isUpdate, Actions actions,
                    QWidget* parent)
        : QWidget(parent),
          cubit_(this, std::move(cubit)),
          actions_(std::move(actions)),
          outcome_(cubit_->state().message, cubit_->state().status == Status::success) {
        setObjectName(prefix + QStringLiteral("EntryPage"));
        layOutReturnEntry(this,
                          {.prefix = prefix,
                           .editor = [this](QWidget* card) { return editor_ = new Editor(*cubit_, card); },
                           .lines = [this](QWidget* page) { return lines_ = new Lines(*cubit_, page); },
                           .panel = [this, isUpdate](QWidget* card) {
                               return panel_ = new Panel(*cubit_, isUpdate, actions_, card);
                           }});
        stateWatch_ = cubit_->subscribe([this](const auto& s) {
            outcome_.follow(this, s.message, s.status == Status::failure, s.status == Status::success,
                            actions_.close);
        });
    }

private:
    using Status = std::decay_t<decltype(std::declval<const Cubit&>().state().status)>;

    core::PageState<Cubit> cubit_;
    Actions actions_;
    Editor* editor_ = nullptr;
    Lines* lines_ = nullptr;
    Panel* panel_ = nullptr;
    core::Subscription stateWatch_;
    ReturnEntryOutcome outcome_;
};

}  // namespace vouchers
