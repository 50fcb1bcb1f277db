#pragma once
// One offered sale in the invoice pickers: its invoice number, and "Customer: " with the name.
#include "sales/data/sale_models.h"

#include <QWidget>

class QLabel;

namespace returns {

class SaleInvoiceTile : public QWidget {
    Q_OBJECT
public:
    explicit SaleInvoiceTile(const sales::Sale& sale, QWidget* parent = nullptr);
    QLabel* invoiceLabel() const { return invoice_; }
    QLabel* customerLabel() const { return customer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString invoiceNo_;
    QLabel* invoice_;
    QLabel* customer_;
};

}  // namespace returns
