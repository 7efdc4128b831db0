#pragma once

#include "messages.h"
#include "period_rows.h"
#include "request.h"

// The plan of `request` in the booking `books`: its payment (level, given,
// or its method's) and its changes; the problem of a loan with none. The
// plan points into `request`, which must outlive it.
template <booking books>
judged<loan_plan<money_of<books>>> plan_of(const loan_request& request);
