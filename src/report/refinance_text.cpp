#include "refinance.h"

#include <string_view>

#include "csv_json.h"
#include "field_names.h"
#include "loan_text.h"
#include "record_writer.h"

// The refinance as the statement writes it: in words, and in figures for
// CSV and JSON.

namespace {

// Between the old loan's payment and the new one's: "235.54 less a payment".
template <typename Money>
void put_saving(output_buffer& out, Money saving)
{
    if (saving < Money{}) {
        out.put_money(-saving);
        out.put(" more a payment");
    } else {
        out.put_money(saving);
        out.put(" less a payment");
    }
}

// The record's fields before the break-even and after it, which CSV and
// JSON write alike; the break-even, a payment's number or none, each writes
// its own way.
template <booking books, typename Take>
void each_before_break_even(const refinance_record<books>& refinance, Take take)
{
    take(field::after_payment, refinance.after_payment);
    if (refinance.date)
        take(field::date, *refinance.date);
    take(field::balance, refinance.balance);
    take(field::rate_percent, record::given_rate{refinance.rate_percent});
    take(field::years, refinance.years);
    take(field::costs, refinance.costs);
    take(field::payment, refinance.payment);
    take(field::new_payment, refinance.new_payment);
    take(field::saving, refinance.saving);
}

template <booking books, typename Take>
void each_after_break_even(const refinance_record<books>& refinance, Take take)
{
    take(field::old_interest, refinance.old_interest);
    take(field::new_interest, refinance.new_interest);
    take(field::interest_saved, refinance.interest_saved);
}

template <booking books>
void write_csv(output_buffer& out, const refinance_record<books>& refinance)
{
    record::put_csv(out, [&refinance](auto take) {
        each_before_break_even(refinance, take);
        if (refinance.break_even)
            take(field::break_even, *refinance.break_even);
        else
            take(field::break_even, record::word{"never"});
        // Its date's column stands wherever dates are known, empty for none.
        if (refinance.date)
            take(field::break_even_date, refinance.break_even_date);
        each_after_break_even(refinance, take);
    });
}

template <booking books>
void write_json(output_buffer& out, const loan_report<books>& loan,
                const refinance_record<books>& refinance)
{
    write_json_figures(out, loan);
    put_key(out, ",\n  ", field::refinance);
    record::put_json_members(out, "{", ", ", [&refinance](auto take) {
        each_before_break_even(refinance, take);
    });
    put_key(out, ", ", field::break_even);
    if (refinance.break_even) {
        record::put_json_members(out, "{", ", ", [&refinance](auto take) {
            take(field::payment, *refinance.break_even);
            take(field::date, refinance.break_even_date);
        });
        out.put('}');
    } else {
        out.put("null");
    }
    record::put_json_members(out, ", ", ", ", [&refinance](auto take) {
        each_after_break_even(refinance, take);
    });
    out.put("}\n}\n");
}

} // namespace

template <booking books>
void write_refinance(output_buffer& out, const loan_report<books>& loan,
                     const refinance_record<books>& refinance, report_format format)
{
    using money = money_of<books>;
    const bool dated = refinance.date.has_value();
    switch (format) {
    case report_format::csv:
        return write_csv(out, refinance);
    case report_format::json:
        return write_json(out, loan, refinance);
    case report_format::table:
    case report_format::ledger:
    case report_format::beancount:
    case report_format::svg: // the command line refuses a chart of a refinance
        break;
    }
    write_title(out, loan);
    out.put("Refinanced after payment ");
    out.put_whole(refinance.after_payment);
    if (dated) {
        out.put(" (");
        out.put_date(*refinance.date);
        out.put(')');
    }
    out.put(": ");
    out.put_money(refinance.balance);
    out.put(" owed, borrowed again at ");
    out.put_rate(refinance.rate_percent);
    out.put(" % a year over ");
    out.put_whole(refinance.years);
    out.put(refinance.years == 1 ? " year with costs of " : " years with costs of ");
    out.put_money(refinance.costs);
    out.put(".\nThe new payment is ");
    out.put_money(refinance.new_payment);
    out.put(" against ");
    out.put_money(refinance.payment);
    out.put(": ");
    put_saving(out, refinance.saving);
    out.put(".\n");
    if (refinance.break_even) {
        out.put("The savings repay the costs with payment ");
        out.put_whole(*refinance.break_even);
        out.put(" after refinancing");
        if (refinance.break_even_date) {
            out.put(" (");
            out.put_date(*refinance.break_even_date);
            out.put(')');
        }
        out.put(".\n");
    } else {
        out.put("The savings never repay the costs.\n");
    }
    if (refinance.interest_saved < money{}) {
        // Over a longer term, say, refinancing costs more than it saves.
        out.put("Refinancing costs ");
        out.put_money(-refinance.interest_saved);
        out.put(" more than it saves: the new loan's interest, ");
        out.put_money(refinance.new_interest);
        out.put(", and the costs exceed the old loan's interest after payment ");
        out.put_whole(refinance.after_payment);
        out.put(", ");
        out.put_money(refinance.old_interest);
        out.put(".\n");
        return;
    }
    out.put("Refinancing saves ");
    out.put_money(refinance.interest_saved);
    out.put(" of interest: the old loan's interest after payment ");
    out.put_whole(refinance.after_payment);
    out.put(", ");
    out.put_money(refinance.old_interest);
    out.put(", less the new loan's, ");
    out.put_money(refinance.new_interest);
    out.put(", and the costs.\n");
}


template void write_refinance(output_buffer&, const loan_report<booking::unrounded>&,
                              const refinance_record<booking::unrounded>&, report_format);
template void write_refinance(output_buffer&, const loan_report<booking::whole_cents>&,
                              const refinance_record<booking::whole_cents>&, report_format);
