#pragma once
// A product the label tests print labels of.
#include "labels/data/label_models.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace labels_test {

// "Item <id>" of the business, at the MRP, with that barcode, quantity and serials.
inline labels::BarcodeLabelProduct labelProduct(const QString& id, const QString& barcode, int quantity,
                                                QStringList serials, const QString& business, double mrp) {
    labels::BarcodeLabelProduct line;
    line.id = id;
    line.name = "Item " + id;
    line.businessName = business;
    line.barcode = barcode;
    line.mrpPrice = mrp;
    line.quantity = quantity;
    line.serialNumbers = std::move(serials);
    return line;
}

}  // namespace labels_test
