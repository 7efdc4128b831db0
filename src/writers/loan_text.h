#pragma once

#include "output_buffer.h"
#include "loan_report.h"

// Writes the line that states the loan, and an empty line: its amount, rate,
// term and payment, an extra payment with the first, the booking, and which
// figure was worked out from the payment.
template <booking books>
void write_title(output_buffer& out, const loan_report<books>& loan);

// The title's words after "Loan ", without its line's end: the loan's
// amount, rate, term, payment and the rest.
template <booking books>
void write_loan_words(output_buffer& out, const loan_report<books>& loan);

// Writes the rate as the loan states it: a solved one with the digits that
// give back its payment, another as the shortest number that reads back.
void put_rate_shown(output_buffer& out, const loan_request& request);

// Writes a rate the APR's search found, the APR or the effective rate, as
// JSON and CSV state it wherever they do: the shortest decimal within
// promised_percent of it, which is as near as the search promises.
void put_found_rate(output_buffer& out, double percent);
// The same digits into [first, last), returning their end.
char* format_found_rate(char* first, char* last, double percent);

// Writes in words, a line each, what the plan of `loan` changes and when:
// its prepayments, its interest-only months and balloon, and every month from
// which the rate or the payment due is new. Writes nothing for a loan with
// no plan.
template <booking books>
void write_plan_text(output_buffer& out, const loan_report<books>& loan);

// Writes what prepaying saves, a sentence on a line, for a loan with prepayments.
template <booking books>
void write_savings_text(output_buffer& out, const loan_report<books>& loan);

// Writes the APR and the effective annual rate, with 3 decimals, where fees
// were given.
template <booking books>
void write_apr_text(output_buffer& out, const loan_report<books>& loan);

// The interest the payment holidays add, where the plan has any.
template <booking books>
void write_holiday_text(output_buffer& out, const loan_report<books>& loan);
