// schedule AMOUNT RATE YEARS: a level loan's monthly schedule as CSV, the
// bytes `amortize -f csv AMOUNT RATE YEARS` writes, made through the
// installed library alone.

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "judge_loan.h"
#include "loan_terms.h"
#include "messages.h"
#include "output_buffer.h"
#include "report.h"
#include "request.h"

namespace {

int refuse(std::string_view message)
{
    std::cerr << "schedule: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::cerr << "usage: schedule AMOUNT RATE YEARS\n";
        return 2;
    }
    // The three figures as typed: the library reads them by the program's
    // grammar, books them, and words what is wrong with them.
    loan_terms terms;
    terms.amount = argv[1];
    terms.rate = argv[2];
    terms.years = argv[3];
    const judged<loan_request, loan_refusal> loan = judge_loan(terms);
    if (const loan_refusal* refused = std::get_if<loan_refusal>(&loan))
        return refuse(refused->message);

    report_layout layout;
    layout.format = report_format::csv;
    try {
        const judged<worked_loan> worked =
            work_out(std::make_shared<const loan_request>(std::get<loan_request>(loan)),
                     needs_of(layout));
        if (const problem* refused = std::get_if<problem>(&worked))
            return refuse(refused->message);
        write_worked(std::cout, std::get<worked_loan>(worked), layout);
    } catch (const output_failure& failure) {
        return refuse(write_error(failure.reason));
    }
    // The last block may wait in the stream's buffer: a full disk shows here.
    if (!std::cout.flush())
        return refuse(write_error(std::make_error_code(std::io_errc::stream)));
    return 0;
}
