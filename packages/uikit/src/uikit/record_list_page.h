#pragma once
// What a list page of records holds: its state object (kept by `Holder`, the page its parent, and
// closed with the page), the stack of the loading view, the table and the empty view, and the rows
// the table shows (`Item` a row's record).
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QStackedLayout;

namespace uikit {

class FlexTable;

template <typename Holder, typename Item>
class RecordListPage : public QWidget {
public:
    ~RecordListPage() override { cubit_->close(); }
    auto& cubit() { return *cubit_; }
    FlexTable* table() const { return table_; }

protected:
    template <typename Owned>
    RecordListPage(Owned cubit, QWidget* parent)
        : QWidget(parent), cubit_(this, std::move(cubit)), items_(std::make_shared<const std::vector<Item>>()) {}

    Holder cubit_;
    QStackedLayout* body_ = nullptr;
    FlexTable* table_ = nullptr;
    std::shared_ptr<const std::vector<Item>> items_;
};

}  // namespace uikit
