#pragma once
// The list model of a drop-down's shown rows: each row is the index of one of its entries, and
// the drop-down answers the data of the entry a row shows.
#include <QAbstractListModel>

#include <vector>

namespace uikit {

class EntryRowsModel : public QAbstractListModel {
public:
    // `rows`: the shown entries, kept by the owner and read on every call.
    EntryRowsModel(const std::vector<int>& rows, QObject* parent) : QAbstractListModel(parent), rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows_.size())) return {};
        return entryData(rows_[size_t(index.row())], index.row(), role);
    }
    // After the shown rows changed.
    void reset() {
        beginResetModel();
        endResetModel();
    }

protected:
    // The data of row `row`, which shows `entry`.
    virtual QVariant entryData(int entry, int row, int role) const = 0;

private:
    const std::vector<int>& rows_;
};

}  // namespace uikit
