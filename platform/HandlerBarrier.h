#pragma once
// Event handlers run behind a barrier: a failure a handler lets escape stops
// there and goes to the program's failure report, instead of unwinding
// through Qt's event loop. The application object installs the report; the
// components call their handlers through the barrier and know nothing more.

#include <exception>
#include <functional>

#include "Notify.h"

using TFailureReport = std::function<void(const std::exception& failure)>;

// The report for failures of every handler called from now on; an empty one
// removes it. Without a report a failure passes the barrier as it is.
void SetFailureReport(TFailureReport report);

// Calls `handler`, if set, with `sender`.
void InvokeHandler(const TNotifyEvent& handler, TObject* sender);
