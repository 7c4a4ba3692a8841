// The application object: error report, message boxes, the screen cursor, pending events.
#pragma once

#include "platform/windowing/Handlers.h"

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>

class QTranslator;
class TFrames;

// The application's id on the desktop: the name of its desktop entry, metainfo and icon.
inline const QString ApplicationId = QStringLiteral("hu.zorvanka.Zorvanka");

// The two shapes of the screen cursor the program uses.
enum TCursor { crDefault, crHourGlass };

class TApplication : public QApplication {
  Q_OBJECT
public:
  // Also chooses the window system (ChooseWindowSystem) before Qt starts on one.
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

  // Tests answer message boxes through this instead of a window; null restores the window.
  using TMessageBoxHook = std::function<int(const QString &AText, const QString &ACaption)>;
  static void SetMessageBoxHook(TMessageBoxHook AHook);

  // The window system Qt starts on, where the player chose none (System::ChooseWindowSystem).
  // Returns AArgc.
  static int &ChooseWindowSystem(int &AArgc, char **AArgv);

private:
  // The system asked the program to end from outside its windows (on Unix SIGTERM, SIGINT
  // or SIGHUP): it ends the way its exit command does.
  void EndRun();

  std::unique_ptr<QTranslator> FQtTranslator;
  std::unique_ptr<QObject> FEndRequests;
  std::unique_ptr<QObject> FDesktop;
  // What the run knows of window frames; a child too, so that windows find it.
  std::unique_ptr<TFrames> FFrames;
};

// The screen cursor: one global setting, not a stack.
namespace Screen {
void SetCursor(TCursor ACursor);
TCursor Cursor();
} // namespace Screen
