// Running the program's handlers: an exception that leaves one is reported where the
// handler was called, before it could unwind through the window system's event delivery.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>

// Runs one of the program's handlers (a menu command, a click, a key, a change, a
// window's show or activate event). An exception that leaves it is shown as the error
// report right here, before it could unwind through Qt's event delivery (which does not
// clean up after exceptions), and the program goes on. Returns false when the handler
// ended with an exception.
bool CallHandler(const std::function<void()> &AHandler);

// Connects a signal to a handler that runs through CallHandler: a member function of
// AReceiver, or any callable taking no arguments (the signal's arguments are dropped).
template <class TSender, class TSignal, class TReceiver, class THandler>
QMetaObject::Connection ConnectHandler(TSender *ASender, TSignal ASignal, TReceiver *AReceiver,
                                       THandler AHandler) {
  return QObject::connect(ASender, ASignal, AReceiver, [AReceiver, AHandler] {
    CallHandler([&] {
      if constexpr (std::is_member_function_pointer_v<THandler>) {
        (AReceiver->*AHandler)();
      } else {
        static_cast<void>(AReceiver); // the receiver only keeps the connection's lifetime
        AHandler();
      }
    });
  });
}

// Shows the exception being handled as the error report (call only inside a catch block):
// an EPlatformError's text, "out of memory", a standard exception's text, or "unknown".
void ReportCurrentException();

// What shows an error report's text; the application object sets it.
using TErrorReport = void (*)(const QString &AMessage);
void SetErrorReport(TErrorReport AReport);
