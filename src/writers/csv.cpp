#include "csv_json.h"

#include <string_view>

#include "delimited_rows.h"
#include "field_names.h"
#include "loan_text.h"
#include "record_writer.h"
#include "summary_record.h"

namespace {

using record::found_rate;
using record::given_rate;

// Hands `take` each field of the summary's CSV line, its name and its
// value, in order: the fields of every loan, then those it has. A loan paid
// other than monthly says its term in `months`, as it always did, and
// again, last, in `periods`.
template <booking books, typename Take>
void each_csv_field(const summary_record<books>& record, Take take)
{
    take(field::amount, record.amount);
    take(field::rate_percent, given_rate{record.rate_percent});
    take(field::months, record.periods);
    take(field::payment, record.payment);
    take(field::payments, record.payments);
    take(field::paid, record.paid);
    take(field::interest, record.interest);
    take(field::principal, record.principal);
    if (record.apr_percent)
        take(field::apr_percent, found_rate{*record.apr_percent});
    if (record.paid_off)
        take(field::paid_off, *record.paid_off);
    if (record.escrow) {
        take(field::escrow, *record.escrow);
        take(field::pmi, *record.pmi);
        take(field::total, *record.total);
    }
    if (record.periods_per_year != months_per_year)
        take(field::periods, record.periods);
}

} // namespace

template <booking books>
void write_csv(output_buffer& out, const loan_report<books>& loan, const report_layout& layout)
{
    const bool yearly = layout.yearly;
    if (layout.summary) {
        const summary_record<books> summary = summary_record_of(loan);
        record::put_csv(out, [&summary](auto take) { each_csv_field(summary, take); });
        return;
    }
    using namespace delimited;
    const std::string_view* names = yearly ? year_names : month_names;
    const std::size_t count = yearly ? std::size(year_names) : std::size(month_names);
    const bool monthly = loan.request.figures.basis.monthly();
    for (std::size_t column = 0; column < count; ++column) {
        if (!yearly && !monthly && names[column] == field::month)
            continue; // other frequencies have periods, and no months
        if (column > 0)
            out.put(',');
        out.put(names[column]);
        if (!yearly && column == 0 && loan.request.start)
            put_after_comma(out, {field::date});
    }
    if (loan.prepayments_given())
        put_after_comma(out, {field::extra});
    if (!loan.changes().rate_changes.empty())
        put_after_comma(out, {field::rate_percent});
    if (!yearly && loan.plan.days)
        put_after_comma(out, {field::days});
    if (loan.plan.home)
        put_after_comma(out, {field::escrow, field::pmi, field::total});
    out.put('\n');
    write_rows(out, loan, yearly, csv_shape);
}


template void write_csv(output_buffer&, const loan_report<booking::unrounded>&,
                        const report_layout&);
template void write_csv(output_buffer&, const loan_report<booking::whole_cents>&,
                        const report_layout&);
