#pragma once
// A sheet that finds one product among stock rows by a part of its name and hands the tapped one
// back; its add button asks the host for a new product.
#include "uikit/small_views.h"

#include <QFrame>

#include <functional>
#include <vector>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace uikit {

class ModalOverlay;

// The items whose name, lower-cased, holds the text lower-cased (blanks included); all for "".
std::vector<int> productPickMatches(const std::vector<ProductStockItem>& items, const QString& text);

class ProductPickSheet : public QFrame {
    Q_OBJECT
public:
    struct Callbacks {
        // With the item and its place in the given items; the sheet closes itself after it.
        std::function<void(const ProductStockItem& item, int index)> onSelected;
        // The sheet stays open: the host decides.
        std::function<void()> onAdd;
    };
    ProductPickSheet(std::vector<ProductStockItem> items, bool showSalePrice, Callbacks callbacks,
                     QWidget* parent = nullptr);

    // Wide enough for a product's name, barcode and brand on one line.
    QSize sizeHint() const override { return {520, QFrame::sizeHint().height()}; }
    QLineEdit* searchField() const { return search_; }
    QToolButton* addButton() const { return add_; }
    // The cards shown, in list order.
    QList<ProductCard*> cards() const;
    const std::vector<int>& shown() const { return shown_; }

signals:
    void closeRequested();

private:
    void showMatches(const QString& text);

    std::vector<ProductStockItem> items_;
    bool showSalePrice_;
    Callbacks callbacks_;
    std::vector<int> shown_;
    QLineEdit* search_;
    QToolButton* add_;
    QWidget* listBox_;
    QVBoxLayout* list_;
    bool chosen_ = false;
};

// Opens the sheet over the context's window, 60% of its height; closed by a tap on a product,
// by Escape or by a tap beside it.
ModalOverlay* showProductPickSheet(QWidget* context, std::vector<ProductStockItem> items, bool showSalePrice,
                                   ProductPickSheet::Callbacks callbacks);

}  // namespace uikit
