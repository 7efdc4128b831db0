#pragma once

#include "cents.h"

// What a home costs with each payment besides the loan's payment, in whole
// cents in either booking: its escrow (property tax, home insurance and
// association dues) and its mortgage insurance (PMI).

// The yearly figures of a home, and the mortgage insurance of its loan.
struct home_costs {
    cent_count yearly_tax = 0;
    cent_count yearly_insurance = 0;
    cent_count yearly_dues = 0;   // twelve months' dues
    bool pmi = false;             // mortgage insurance is asked for
    cent_count pmi_premium = 0;   // what a payment pays while it is charged
    cent_count pmi_threshold = 0; // charged while the opening balance is above it
};

// What one payment pays for the home besides the loan.
struct home_charges {
    cent_count tax = 0;
    cent_count insurance = 0;
    cent_count dues = 0;
    cent_count pmi = 0;
    bool pmi_charged = false; // its premium, though it may round to 0.00

    cent_count escrow() const { return tax + insurance + dues; }
};

// The share of `yearly` cents that the payment at `in_year` (1 to
// `per_year`) of a year of payments pays: the year's even share in whole
// cents, the cents left over going to its last payment, so that a full
// year pays `yearly` exactly.
inline cent_count yearly_share(cent_count yearly, int in_year, int per_year)
{
    const cent_count even = yearly / per_year;
    return in_year == per_year ? even + yearly % per_year : even;
}
