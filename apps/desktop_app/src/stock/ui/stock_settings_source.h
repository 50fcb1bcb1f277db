#pragma once
// The business settings the stock screens follow; the application root serves them from its state.
namespace stock {

class StockSettingsSource {
public:
    virtual ~StockSettingsSource() = default;
    // The business setting "manage_stock": the available stock limits what leaves it.
    virtual bool manageStock() const = 0;
};

}  // namespace stock
