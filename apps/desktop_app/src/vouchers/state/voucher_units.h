#pragma once
// A voucher line's unit rate, which the data layers read too.
#include "books/voucher_units.h"
