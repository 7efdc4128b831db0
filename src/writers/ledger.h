#pragma once

#include <string_view>

#include "output_buffer.h"
#include "loan_report.h"

// Writes the loan as a plain-text accounting journal that hledger and Ledger
// read: an entry for the loan received, one period before the first payment,
// then one entry a payment on its date that splits it: principal to the
// loan's account (a prepayment as a posting of its own), interest to the
// interest account, the whole payment from the paying account. Every entry
// balances to the cent. The loan is booked in whole cents and has dates.
void write_ledger(output_buffer& out, const loan_report<booking::whole_cents>& loan);

// Whether `name` can stand as an account in a journal: not empty, letters,
// digits and ":-_." with single spaces inside, nothing the format gives a
// meaning (";", two spaces, brackets, "@" and the like).
bool is_journal_account(std::string_view name);

// Whether `symbol` can stand as a commodity: one to ten letters, or one of
// $, € and £.
bool is_journal_commodity(std::string_view symbol);
