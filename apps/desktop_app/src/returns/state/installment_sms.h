#pragma once
// The payment SMS of an installment receipt: the payments' sender, which the party screens' area
// provides (the SMS left and the send itself).
#include "parties/data/payment_sms_sender.h"

namespace returns {

using InstallmentSmsSender = parties::PaymentSmsService;

}  // namespace returns
