#include <iomanip>
#include <iostream>

#include "answers.h"
#include "loan_math.h"
#include "schedule.h"

int main()
{
    double balance = 0.0;
    double annual_rate = 0.0;
    int years = 0;

    // std::cin is tied to std::cout: every prompt is flushed before a read waits.
    std::cout << "Input the total loan amount xxxx.xx:\n $";
    read_number(std::cin, balance);
    std::cout << "\nInput your interest rate x.xx% :\n %";
    read_number(std::cin, annual_rate);
    std::cout << "\nInput your number of years:\n";
    read_whole(std::cin, years);

    annual_rate = annual_rate * one_hundredth;
    const double payment = monthly_payment(balance, years, annual_rate);

    std::cout << std::fixed << std::setprecision(2);
    std::cout << "Your monthly payment is: $" << payment << "\n";
    std::cout << "\n press ENTER to see the Amortization Schedule\n";
    // The first pause takes the line break that ended the years' answer; the
    // second waits for the user.
    pause(std::cin);
    pause(std::cin);

    balance = write_schedule(std::cout, std::cin, balance, annual_rate, years, payment);

    std::cout << "Done. Press ENTER to quit\n";
    pause(std::cin);
    return 0;
}
