#include "reports/state/brand_wise_stock_report_cubit.h"
