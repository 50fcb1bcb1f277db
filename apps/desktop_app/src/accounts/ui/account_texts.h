/*
 * Holds the wording of the account screens as constants, each pairing an English text with its
 * Bangla one, in that order. Being inline constexpr, they can be included from several source
 * files and still be one object each, with no start-up work. Some entries are whole sentences,
 * others are pieces whose closing space or plus sign is part of the wording, so trimming them
 * would change what stands next to them on screen.
 */
#pragma once
// The visible texts of the account screens, English and Bangla.
#include "uikit/texts/kit_texts.h"
#include "uikit/l10n.h"

namespace accounts::texts {
using uikit::Tx;
using uikit::txSame;

inline constexpr Tx skipThis{"Skip This", "এড়িয়ে যান"};
inline constexpr Tx next{"Next", "পরবর্তী"};
inline constexpr Tx page1Title{"Manage your business, without any hassle",
                               "কোনো  ঝামেলা ছাড়াই আপনার ব্যবসা পরিচালনা করতে চান?"};
// The product name is spelled in both scripts here and in page2Text, so a change of name touches
// both halves of both entries.
inline constexpr Tx page1Text{"Brivano will help you manage expenses and income easily without any hassle",
                              "ব্রিভানো আপনাকে কোন ঝামেলা ছাড়াই সহজে খরচ এবং আয় পরিচালনা করতে সাহায্য করবে"};
inline constexpr Tx page2Title{"Let`s get started with us!", "আমাদের সাথে শুরু করা যাক!"};
inline constexpr Tx page2Text{
    "All your financial flows will be recorded with Brivano, we will help you to organize it",
    "আপনার সমস্ত আর্থিক প্রবাহ ব্রিভানো এর সাথে রেকর্ড করা হবে, আমরা আপনাকে এটি সংগঠিত করতে সহায়তা করব"};
inline constexpr Tx signIn{"Sign In", "সাইন ইন"};
inline constexpr Tx signInSubtitle{"Enter Registered mobile number to sign-in",
                                   "সাইন ইন করতে নিবন্ধিত মোবাইল নম্বরটি লিখুন"};
inline constexpr Tx mobileNumber{"Mobile Number", "মোবাইল নাম্বার"};
inline constexpr Tx phoneNotValid{"Phone number is not valid!", "ফোন নাম্বারটি সঠিক নয়"};
inline constexpr Tx noAccount{"Don't have an account?", "আপনার কোনো একাউন্ট নেই?"};
inline constexpr Tx signUp{"Sign Up", "সাইন আপ"};
// Built by txSame from a single text, here Bangla, where the neighbouring entries give a pair.
// Offering an English wording means switching to the two-text form.
inline constexpr Tx userNotFound = txSame("ব্যবহারকারী পাওয়া যায়নি! চালিয়ে যেতে নিবন্ধন করুন।");
inline constexpr Tx registration{"Registration", "নতুন অ্যাকাউন্ট তৈরি"};
inline constexpr Tx registrationSubtitle{"create your new account and start business with us",
                                         "আপনার নতুন অ্যাকাউন্ট তৈরি করুন এবং আমাদের সাথে ব্যবসা শুরু করুন"};
inline constexpr Tx yourMobileNumber{"Your Mobile Number", "আপনার মোবাইল নম্বর"};
inline constexpr Tx yourFullName{"Your Full Name", "আপনার পূর্ণ নাম"};
inline constexpr Tx nameRequired{"Your name is required!", "আপনার নাম দিতে হবে"};
// Another single-text entry, this time with English wording.
inline constexpr Tx referralCode = txSame("Referral code");
// The closing space, present in both languages, separates this piece from a text put after it:
// followed by termsLink it reads "Accept terms and Conditions".
inline constexpr Tx accept{"Accept ", "সম্মতি দিন "};
inline constexpr Tx termsLink{"terms and Conditions", "শর্তাবলীগুলো"};
inline constexpr Tx continueText{"Continue", "এগিয়ে যান"};
// Closes with a space, unlike noAccount, so the two are not interchangeable where another text
// follows directly.
inline constexpr Tx haveAccount{"Already have an account? ", "ইতিমধ্যে একটি একাউন্ট আছে? "};
inline constexpr Tx verification{"Verification", "ভেরিফিকেশন"};
// Ends in a plus sign, so the number put after it must come without one: "123" gives "to: +123",
// while "+123" would show the sign twice. The same holds for sentCode and for the Bangla halves.
inline constexpr Tx sendingCode{"We are sending code to: +", "আমরা এই নম্বরে কোড পাঠাচ্ছি: +"};
inline constexpr Tx sentCode{"We have sent code on: +", "আমরা এই নম্বরে কোড পাঠিয়েছি: +"};
inline constexpr Tx verify{"Verify", "ভেরিফাই"};
// The space at the end keeps the sentence apart from a link such as resendCode when the two are
// joined.
inline constexpr Tx noCode{"I didn’t receive any code. ", "কোনো কোড পাইনি. "};
inline constexpr Tx resendCode{"Resend Code", "পুনরায় কোড পাঠান "};
// The 20-second wait before a new code may be asked for (the code itself stays valid longer).
inline constexpr Tx resendIn{"Resend code in: ", "আবার কোড পাঠানো যাবে: "};
// The limits, 3 attempts and 60 minutes, are plain wording and follow no setting. A change has to
// be made in both languages, where the Bangla half writes them in Bangla digits (৩ and ৬০).
inline constexpr Tx resendNote{"Resend Code will be disabled for 60 Minutes after 3 failed attempt",
                               "৩ বার ব্যর্থ চেষ্টার পর ৬০ মিনিটের জন্য কোড আবার পাঠানো বন্ধ থাকবে"};
inline constexpr Tx toAddBusinessUser{"to add Business User", "ব্যবসায়িক ব্যবহারকারী যোগ করতে"};
inline constexpr Tx selectYourBusiness{"Select Your Business", "আপনার ব্যবসা নির্বাচন করুন"};
inline constexpr Tx type{"Type", "টাইপ"};
inline constexpr Tx role{"Role", "ভূমিকা"};
inline constexpr Tx wantSignOut{"Do you want to sign out?", "আপনি কি সাইন আউট করতে চান?"};
inline constexpr Tx sessionTimeOut{"Session Time Out", "সেশনের সময় শেষ"};
inline constexpr Tx loginAgain{"please login again", "আবার লগইন করুন"};
// Takes its value from the shared kit, so a change of wording there shows up on the account
// screens too. Give it its own pair only if the two are meant to differ.
inline constexpr Tx somethingWentWrong = uikit::kit_texts::somethingWentWrong;
inline constexpr Tx signOut{"Sign Out", "সাইন আউট"};
inline constexpr Tx noBusiness{"You have no business", "আপনার কোন ব্যবসা নেই"};
inline constexpr Tx getStarted{"Get started by creating one now and open all the features.",
                               "এখন একটি ব্যবসা তৈরি করে শুরু করুন এবং সমস্ত বৈশিষ্ট্য খুলুন"};
// Written in the first person, as is createOwn: the two are the user's own statements, so
// rewording one calls for a look at the other.
inline constexpr Tx ownerWillAdd{"An owner will enter me in a business.", "একজন মালিক আমাকে একটি ব্যবসায় প্রবেশ করবে"};
inline constexpr Tx createOwn{"I want to create my own business.", "আমি আমার নিজের ব্যবসা তৈরি করতে চাই"};
inline constexpr Tx createNewBusiness{"Create New Business", "নতুন ব্যবসা তৈরি করুন"};
inline constexpr Tx selectBusinessType{"Select Business Type", "ব্যবসার ধরণ নির্বাচণ করুন"};
inline constexpr Tx save{"Save", "সেভ"};
inline constexpr Tx successful{"successful", "সফল"};
inline constexpr Tx failed{"failed", "ব্যর্থ"};
inline constexpr Tx businessName{"Business Name", "ব্যবসার নাম"};
inline constexpr Tx businessAddress{"Business Address", "ব্যবসার ঠিকানা"};
inline constexpr Tx businessNameRequired{"Business name is required!", "ব্যবসার নাম দিতে হবে"};
inline constexpr Tx businessAddressRequired{"Business address is required!", "ব্যবসার ঠিকানা দিতে হবে"};
inline constexpr Tx businessTypeRequired{"Business type is required!", "ব্যবসার ধরণ দিতে হবে"};
// The question comes last and asks about going ahead, so a yes means signing out and losing the
// changes. Keep that sense in both languages, or the answers would swap their meaning.
inline constexpr Tx unsentChanges{
    "Some changes on this device have not been uploaded yet and will be lost. Sign out anyway?",
    "এই ডিভাইসের কিছু পরিবর্তন এখনো আপলোড হয়নি এবং হারিয়ে যাবে। তবুও সাইন আউট করবেন?"};

}  // namespace accounts::texts
