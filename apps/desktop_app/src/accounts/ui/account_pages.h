#pragma once
// The account screens: onboarding, sign-in, sign-up, one-time code, PIN entry and set, and the
// business selection with its create-business sheet. Each page owns its state object; each has
// its own header, and this one includes them all.
#include "accounts/ui/account_navigation.h"
#include "accounts/ui/create_business_sheet.h"
#include "accounts/ui/onboarding_page.h"
#include "accounts/ui/otp_verification_page.h"
#include "accounts/ui/pin_pages.h"
#include "accounts/ui/select_business_page.h"
#include "accounts/ui/sign_in_page.h"
#include "accounts/ui/sign_up_page.h"
