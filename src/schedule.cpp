#include "schedule.h"

#include <cmath>

#include "answers.h"
#include "loan_math.h"

bool write_schedule(std::ostream& out, std::istream& in, double& balance, double annual_rate,
                    int years, double payment)
{
    for (int year = 1; year <= years && out; ++year) {
        out << "YEAR / MONTH       Loan Balance    Intrest Pd. \n";
        for (int month = 1; month <= months_per_year; ++month) {
            const double interest = monthly_interest(balance, annual_rate);
            if (!std::isfinite(balance) || !std::isfinite(interest))
                return false;
            out << "Year " << year << "/ Month " << month << "   $" << balance
                << "      " << interest << "\n";
            // The balance stays unrounded from month to month; only printing rounds.
            balance = (balance - payment) + interest;
        }
        out << "\n press ENTER to continue";
        pause(in);
        out << "\n";
    }
    return true;
}
