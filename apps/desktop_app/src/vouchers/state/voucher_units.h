#pragma once
// A voucher line's unit rate, which the data layers read too.
#include "books/data/voucher_units.h"
