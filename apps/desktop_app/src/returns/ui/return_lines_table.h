#pragma once
// The lines of the sale return being entered: SN, Name, Quantity, Unit, Price, Total Price and
// the row's actions (Edit loads the line into the editor, Delete asks first). The row of the
// line open in the editor is light blue and its actions are off. The arrow keys walk the rows.
#include "returns/state/sale_return_entry_cubit.h"

#include <QWidget>

class QStackedLayout;

namespace uikit {
class EmptyRecordsView;
class FlexTable;
}  // namespace uikit

namespace returns {

class ReturnLinesTable : public QWidget {
    Q_OBJECT
public:
    explicit ReturnLinesTable(SaleReturnEntryCubit& cubit, QWidget* parent = nullptr);
    uikit::FlexTable* table() const { return table_; }
    uikit::EmptyRecordsView* emptyView() const { return empty_; }

private:
    void render();
    void askDelete(const ReturnLine& line);

    SaleReturnEntryCubit& cubit_;
    QStackedLayout* stack_;
    uikit::FlexTable* table_;
    uikit::EmptyRecordsView* empty_;
    core::Subscription watch_;
    std::vector<ReturnLine> shown_;
    std::optional<QString> shownEditing_;
    bool rendered_ = false;
};

}  // namespace returns
