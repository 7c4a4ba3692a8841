// Shared test helpers: the test main with the program's application object, message
// capture, answering modal windows, and building pictures in memory.
#pragma once

#include "platform/windowing/Application.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>

// Runs a QtTest object under TApplication, so handlers' exceptions reach the error report.
#define ZORVANKA_TEST_MAIN(TestObject)                                                           \
  int main(int argc, char **argv) {                                                              \
    TApplication app(argc, argv);                                                                \
    TestObject tc;                                                                               \
    QTEST_SET_MAIN_SOURCE_PATH                                                                   \
    QTest::qInit(&tc, argc, argv);                                                               \
    InstallTestMessageFilter();                                                                  \
    const int result = QTest::qRun();                                                            \
    QTest::qCleanup();                                                                           \
    return result;                                                                               \
  }

// Drops the offscreen platform's notes about window hints, which say nothing about the program.
void InstallTestMessageFilter();

// Records every message box (also the error report) instead of showing it.
class TMessageLog {
public:
  TMessageLog();
  ~TMessageLog();
  QStringList Texts;
  QStringList Captions;
  int Count() const { return Texts.size(); }
};

// Calls AAction once with the first modal window that is up and visible (other than the
// ones already up when this was armed). Anything still modal after ATimeoutMs is closed, so
// a broken test cannot hang; Fired() tells whether the action ran.
class TModalAnswer : public QObject {
  Q_OBJECT
public:
  explicit TModalAnswer(std::function<void(QWidget *)> AAction, int ATimeoutMs = 10000);
  bool Fired() const { return FFired; }

private:
  void Poll();
  std::function<void(QWidget *)> FAction;
  QPointer<QWidget> FIgnored;
  bool FFired = false;
};

// From the window's own event loop (never from inside one of its handlers), waits until
// AReady holds (at most ATimeoutMs) and then runs ALook.
void LookWhen(QWidget *AWindow, std::function<bool()> AReady, std::function<void()> ALook, int ATimeoutMs = 10000);

// A picture with a distinct colour in every pixel (up to 4096 x 4096), so that any
// misplaced pixel shows.
QImage PatternImage(int AWidth, int AHeight);

// Top-level widgets that are still alive, apart from the ones given.
QList<QWidget *> StrayWindows(const QList<QWidget *> &AExpected = {});
