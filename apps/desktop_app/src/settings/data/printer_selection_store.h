#pragma once
// Where the chosen printer's address is kept (the application state and protected storage).
#include <QString>

#include <optional>

namespace settings {

class PrinterSelectionStore {
public:
    virtual ~PrinterSelectionStore() = default;
    virtual QString selectedPrinterAddress() const = 0;
    // Stores the address, then publishes it; none changes nothing.
    virtual void setSelectedPrinterAddress(const std::optional<QString>& address) = 0;
};

}  // namespace settings
