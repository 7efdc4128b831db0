#pragma once

// What a refusal says after the answer and the fault, for each question,
// spelled out here once so that the tests compare the program's own words.
inline constexpr char amount_hint[] =
    "; type the amount with digits and at most one decimal point, such as 1500.00";
inline constexpr char rate_hint[] = "; type the yearly rate as a percentage with digits and at "
                                    "most one decimal point, such as 6.5";
inline constexpr char years_hint[] =
    "; type the term as a whole number of years from 1 to 178956970, such as 30";
