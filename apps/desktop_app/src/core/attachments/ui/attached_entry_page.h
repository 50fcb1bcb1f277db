#pragma once
// The frame of a page that enters one money record with a picture (a fund transfer, an owner's
// cash in or out, an expense, an other income): its state object, the close, whether it edits a
// stored record, the state last drawn and the fields every such page has. The page builds them.
#include "core/foundation/page_state.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
namespace uikit {
class AttachmentPreview;
class EntryDateChip;
class LabeledTextField;
class MultilineTextField;
}  // namespace uikit

namespace core {

template <typename Cubit, typename State>
class AttachedEntryPage : public QWidget {
public:
    ~AttachedEntryPage() override { cubit_->close(); }
    Cubit& cubit() { return *cubit_; }

protected:
    AttachedEntryPage(std::unique_ptr<Cubit> cubit, std::function<void()> close, QWidget* parent)
        : QWidget(parent),
          cubit_(this, std::move(cubit)),
          close_(std::move(close)) {}

    PageState<Cubit> cubit_;
    std::function<void()> close_;
    bool isEdit_ = false;
    State shown_;
    uikit::EntryDateChip* date_ = nullptr;
    uikit::LabeledTextField* amount_ = nullptr;
    uikit::MultilineTextField* note_ = nullptr;
    uikit::AttachmentPreview* attachment_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace core
