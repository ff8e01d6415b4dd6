/*
 * Keeps one report for the whole process and hands it what handlers throw as std::exception; other
 * types pass through.
 */
#include "HandlerBarrier.h"

namespace {

TFailureReport& Report() {
  static TFailureReport report;
  return report;
}

}  // namespace

void SetFailureReport(TFailureReport report) { Report() = std::move(report); }

void InvokeHandler(const TNotifyEvent& handler, TObject* sender) {
  if (!handler) return;
  try {
    handler(sender);
  } catch (const std::exception& failure) {
    if (!Report()) throw;
    Report()(failure);
  }
}
