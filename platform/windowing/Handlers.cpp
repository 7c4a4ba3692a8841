// Running the program's handlers with the error report at the call.
#include "platform/windowing/Handlers.h"

#include "common/uKonstansok.h"
#include "platform/Errors.h"

#include <new>

namespace {
// Null until SetErrorReport is called; meanwhile Report writes the text with qWarning.
TErrorReport GReport = nullptr;

void Report(const QString &AMessage) {
  if (GReport)
    GReport(AMessage);
  else
    qWarning("%s", qPrintable(AMessage));
}
} // namespace

void SetErrorReport(TErrorReport AReport) { GReport = AReport; }

void ReportCurrentException() {
  try {
    // Rethrows the exception being handled so the clauses below can sort it by type; with none,
    // the program would terminate.
    throw;
  } catch (const EPlatformError &e) {
    Report(e.Message());
  } catch (const std::bad_alloc &) {
    // Caught ahead of std::exception, its base class, which would otherwise take it and show
    // what().
    Report(QStringLiteral("Nincs elég memória a művelethez."));
  } catch (const std::exception &e) {
    Report(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Report(UnknownErrorText);
  }
}

bool CallHandler(const std::function<void()> &AHandler) {
  try {
    AHandler();
    return true;
  } catch (...) {
    ReportCurrentException();
  }
  return false;
}
