#pragma once
// The product catalogue import page ("/import_product"): the business's type and a tile that
// asks the server to copy the type's catalogue into the business after a confirmation.
#include "core/foundation/page_state.h"
#include "core/backup/state/import_product_cubit.h"

#include <memory>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace core {

class ImportProductPage : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the state object.
    explicit ImportProductPage(std::unique_ptr<ImportProductCubit> cubit, QWidget* parent = nullptr);
    ImportProductCubit* cubit() const { return cubit_.get(); }

    // The click on the download icon: confirmation or the "Limitation" warning.
    void requestImport();

private:
    void render(const ImportProductState& previous, const ImportProductState& state);
    void showTypeName(const ImportProductState& state);

    core::PageState<ImportProductCubit> cubit_;
    core::Subscription stateWatch_;
    QStackedLayout* stack_;
    QLabel* typeName_;
    QToolButton* importButton_;
};

}  // namespace core
