// The application object: error report, message boxes, the screen cursor, pending events.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QSocketNotifier;
class QTranslator;

// The application's id on the desktop: the name of its desktop entry, metainfo and icon.
inline const QString ApplicationId = QStringLiteral("hu.zorvanka.Zorvanka");

// Results of a modal showing; closing a dialog by its close box gives mrCancel.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The two shapes of the screen cursor the program uses.
enum TCursor { crDefault, crHourGlass };

class TApplication : public QApplication {
  Q_OBJECT
public:
  TApplication(int &argc, char **argv);
  ~TApplication() override;

  // Every event goes through here. Handlers are run through CallHandler, so an exception
  // reaches this catch only from outside them; it is the last resort, shown as the error
  // report like any other.
  bool notify(QObject *AReceiver, QEvent *AEvent) override;

  // Dispatches every pending event (repaints included) and returns.
  static void ProcessMessages();
  // A modal message box with the text, the caption, one OK button and no icon. Returns mrOk.
  static int MessageBox(const QString &AText, const QString &ACaption);
  // The default error report: the error's text in a message box.
  static void ShowException(const QString &AMessage);
  // The error report for the exception being handled (call only inside a catch block).
  static void ShowCurrentException();

  // Tests answer message boxes through this instead of a window; null restores the window.
  using TMessageBoxHook = std::function<int(const QString &AText, const QString &ACaption)>;
  static void SetMessageBoxHook(TMessageBoxHook AHook);

private:
  // SIGTERM, SIGINT and SIGHUP end the program the way its exit command does.
  void WatchEndSignals();
  void EndRun();

  std::unique_ptr<QTranslator> FQtTranslator;
  QSocketNotifier *FSignalNotifier = nullptr;
};

// Runs one of the program's handlers (a menu command, a click, a key, a change, a
// window's show or activate event). An exception that leaves it is shown as the error
// report right here, before it could unwind through the window system's event delivery
// (which does not clean up after exceptions), and the program goes on. Returns false
// when the handler ended with an exception.
bool CallHandler(const std::function<void()> &AHandler);

// Connects a signal to a handler that runs through CallHandler: a member function of
// AReceiver, or any callable taking no arguments (the signal's arguments are dropped).
template <class TSender, class TSignal, class TReceiver, class THandler>
QMetaObject::Connection ConnectHandler(TSender *ASender, TSignal ASignal, TReceiver *AReceiver,
                                       THandler AHandler) {
  return QObject::connect(ASender, ASignal, AReceiver, [AReceiver, AHandler] {
    CallHandler([&] {
      if constexpr (std::is_member_function_pointer_v<THandler>)
        (AReceiver->*AHandler)();
      else
        AHandler();
    });
  });
}

// The one application object, set by its constructor.
extern TApplication *Application;

// The screen cursor: one global setting, not a stack.
namespace Screen {
void SetCursor(TCursor ACursor);
TCursor Cursor();
} // namespace Screen
