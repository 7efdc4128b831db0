#pragma once

#include "output_buffer.h"
#include "loan_report.h"

// Writes the loan as a plain-text accounting journal that hledger and Ledger,
// or Beancount, read: an entry for the loan received, one period before the first payment,
// then one entry a payment on its date that splits it: principal to the
// loan's account (a prepayment as a posting of its own), interest to the
// interest account, the whole payment from the paying account. Every entry
// balances to the cent. The loan is booked in whole cents and has dates.
// `layout` names the journal (ledger, or beancount, whose accounts are opened
// on the day the loan is received), its accounts and its commodity.
void write_ledger(output_buffer& out, const loan_report<booking::whole_cents>& loan,
                  const report_layout& layout);
