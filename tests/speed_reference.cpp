// The speed limit for the program on a pipe: the same bytes that amortize
// writes for the answers given as arguments (amount, rate in %, years), with
// every figure formatted by std::to_chars straight into a 64 KiB buffer and
// nothing else: no streams, no input, no pauses.
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "loan_math.h"

namespace {

char buffer[1 << 16];
std::size_t used = 0;

void drain()
{
    for (std::size_t done = 0; done < used;) {
        const ssize_t put = write(STDOUT_FILENO, buffer + done, used - done);
        if (put <= 0)
            std::exit(1);
        done += static_cast<std::size_t>(put);
    }
    used = 0;
}

// Keeps room for the longest piece: a figure of 313 characters.
void room()
{
    if (sizeof buffer - used < 1024)
        drain();
}

void text(const char* t)
{
    const std::size_t size = std::strlen(t);
    room();
    std::memcpy(buffer + used, t, size);
    used += size;
}

void whole(int value)
{
    room();
    used = static_cast<std::size_t>(std::to_chars(buffer + used, buffer + sizeof buffer, value).ptr - buffer);
}

void money(double value)
{
    room();
    used = static_cast<std::size_t>(
        std::to_chars(buffer + used, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr -
        buffer);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    double balance = std::strtod(argv[1], nullptr);
    const double annual_rate = std::strtod(argv[2], nullptr) * one_hundredth;
    const int years = std::atoi(argv[3]);
    const double payment = monthly_payment(balance, years, annual_rate);

    text("Input the total loan amount xxxx.xx:\n $\nInput your interest rate x.xx% :\n %"
         "\nInput your number of years:\nYour monthly payment is: $");
    money(payment);
    text("\n\n press ENTER to see the Amortization Schedule\n");
    for (int year = 1; year <= years; ++year) {
        text("YEAR / MONTH       Loan Balance    Intrest Pd. \n");
        for (int month = 1; month <= months_per_year; ++month) {
            const double interest = balance * monthly_rate_of(annual_rate);
            text("Year ");
            whole(year);
            text("/ Month ");
            whole(month);
            text("   $");
            money(balance);
            text("      ");
            money(interest);
            text("\n");
            balance = (balance - payment) + interest;
        }
        text("\n press ENTER to continue\n");
    }
    text("Done. Press ENTER to quit\n");
    drain();
    return 0;
}
