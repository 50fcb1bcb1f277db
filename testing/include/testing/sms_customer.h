#pragma once
// The customer the SMS tests send to: Karim on 01711111111.
#include "parties/data/party_models.h"

#include <QString>

namespace testing_support {

inline parties::Party karim(const QString& id = QStringLiteral("cu-1")) {
    parties::Party p;
    p.id = id;
    p.partyName = QStringLiteral("Karim");
    p.mobileNumber = QStringLiteral("01711111111");
    return p;
}

}  // namespace testing_support
