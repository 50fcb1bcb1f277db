/*
 * Holds constant sign-up data as one `NewAccount` per road, with no logic of its own. Each entry
 * is filled by position, and its values are all string literals, so two swapped values would still
 * compile and only show up when a road runs. Being `inline`, each constant is one object shared by
 * every source file that includes the header. The phone is not a unique key across the table, so
 * check the other entries before letting two roads share one set of stored accounts.
 */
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
// Same phone as `purchaseReturn` with a different PIN, so the number alone does not tell the two
// accounts apart.
inline const NewAccount purchaseOrder{"1711000095", "Nila", "4826", "Nila Pharmacy", "Khulna"};
inline const NewAccount invoiceScan{"1711000096", "Mitu", "4827", "Mitu Pharmacy", "Sylhet"};
inline const NewAccount businessSwitch{"1711000321", "Nodi", "5713", "Nodi Store", "Rajshahi"};
inline const NewAccount cashBook{"1711000151", "Rahim", "2864", "Rahim Traders", "Khulna"};
inline const NewAccount catalogueRoad{"1711000077", "Rupa", "4826", "Rupa Pharmacy", "Sylhet"};
// Differs from `catalogueRoad` in the phone only; the person, PIN, business and address are equal,
// so a check on the business name cannot tell which of the two is signed in.
inline const NewAccount units{"1711000078", "Rupa", "4826", "Rupa Pharmacy", "Sylhet"};
inline const NewAccount runtimeSwitch{"1711000123", "Runa", "5719", "Runa Store", "Barishal"};
inline const NewAccount expenseRoad{"1711000173", "Karim", "2864", "Karim Stores", "Sylhet"};
// Shares its phone with `catalogueRoad`, and the PIN too; the person, business and address differ.
inline const NewAccount labelPrint{"1711000077", "Rahim", "4826", "Rahim Store", "Dhaka"};
inline const NewAccount smsPurchase{"1711000289", "Salma", "3951", "Salma Telecom", "Khulna"};
inline const NewAccount partyScreens{"1711000142", "Salma", "2864", "Salma Fabrics", "Sylhet"};
inline const NewAccount paymentScreens{"1711000143", "Rokeya", "2864", "Rokeya Traders", "Rajshahi"};
inline const NewAccount salePrint{"1711000041", "Nasrin", "4826", "Nasrin Corner Shop", "Khulna"};
// Third entry on the phone of `purchaseReturn` and `purchaseOrder`, again with its own PIN.
inline const NewAccount productBulkUpdate{"1711000095", "Selina", "5937", "Selina Store", "Rajshahi"};
inline const NewAccount productExcelImport{"1711000093", "Rumana", "4826", "Rumana Grocery", "Sylhet"};
// The one entry that gives a sixth value; the others leave that member to its default.
inline const NewAccount productImportByType{"1711000094", "Jamal", "4826", "Jamal Grocery", "Rajshahi", "Grocery Shop"};
// Shares its phone with `productScreens` and `productExcelImport`.
inline const NewAccount purchaseEntry{"1711000093", "Rafiq", "4826", "Rafiq Traders", "Sylhet"};
inline const NewAccount titledPages{"1711000656", "Jahid", "3691", "Jahid Traders", "Khulna"};
inline const NewAccount stockAdjustment{"1711000257", "Nasrin", "5937", "Nasrin Store", "Rajshahi"};
inline const NewAccount warranty{"1711000241", "Salma", "4826", "Salma Electronics", "Khulna"};

}  // namespace testing_support::road_accounts
