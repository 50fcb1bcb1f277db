#pragma once
// The variant attributes a product entry chooses from belong to the catalogue.
#include "catalogue/data/attribute_models.h"

namespace products {

using catalogue::Attribute;
using catalogue::AttributeValue;

}  // namespace products
