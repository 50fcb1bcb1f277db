#pragma once
// The accounts the shop roads sign up with, one a road, side by side: the phone (national
// digits), the person, the PIN, the business and its address.
#include "testing/application_road.h"

namespace testing_support::road_accounts {

inline const NewAccount saleEntry{"1711000037", "Salma", "3719", "Salma General Store", "Sylhet"};
inline const NewAccount saleReturn{"1711000044", "Rupa", "5917", "Rupa Electronics", "Rajshahi"};
inline const NewAccount installments{"1711000047", "Mitu", "5147", "Mitu Furniture", "Khulna"};
inline const NewAccount saleList{"1711000088", "Mitu", "4826", "Mitu Traders", "Khulna"};
inline const NewAccount productEntry{"1711000091", "Nadia", "3715", "Nadia Electronics", "Khulna"};
inline const NewAccount productScreens{"1711000093", "Rafiq", "3716", "Rafiq Gadgets", "Sylhet"};
inline const NewAccount purchase{"1711000094", "Rana", "4826", "Rana Store", "Bogura"};
inline const NewAccount purchaseReturn{"1711000095", "Mita", "4827", "Mita Store", "Rajshahi"};
inline const NewAccount purchaseOrder{"1711000095", "Nila", "4826", "Nila Pharmacy", "Khulna"};
inline const NewAccount invoiceScan{"1711000096", "Mitu", "4827", "Mitu Pharmacy", "Sylhet"};

}  // namespace testing_support::road_accounts
