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
#include <memory>
#include <optional>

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

// ---- Files that fail, as each system makes them fail -----------------------------------------
// Defined once for each system (TestSupportUnix.cpp, TestSupportWin32.cpp; the build picks),
// so that a test asks for a file that cannot be read or replaced and never for a system.

// A set-up of the file system that lasts as long as this lives, and is undone when it goes.
class TFileSetup {
public:
  virtual ~TFileSetup() = default;
  // Whether it keeps the calling thread out: root passes over permissions, unless it gave up
  // that power (WithoutRootPowers).
  virtual bool KeepsOut() const = 0;
};

// Whether this system can keep the program out of a file of its own at all (MakeUnreadable,
// MakeIrreplaceable): not in the browser, whose page memory keeps no one out.
bool SystemKeepsFilesOut();

// Keeps the program from reading the file: no permission to (Unix), or another program
// holding it open and sharing it with nobody (Windows). Null where it could not be done.
std::unique_ptr<TFileSetup> MakeUnreadable(const QString &AFile);
// The words the program's report gives as the reason for a file that MakeUnreadable set up.
QString UnreadableReason();

// Keeps the existing file from being written over or replaced, while the program may still
// write elsewhere: its folder read-only (Unix), or the file held open by another program and
// shared with nobody (Windows). Null where it could not be done.
std::unique_ptr<TFileSetup> MakeIrreplaceable(const QString &AFile);

// Writes of this process fail once a file reaches ABytes, as on a disk that fills up half
// way (a limit on the file size, Unix). Null where the system has no such limit (Windows).
std::unique_ptr<TFileSetup> LimitFileSize(qint64 ABytes);

// A small file system of its own, of about ABytes, on the empty folder AFolder for as long as
// this lives, for a test to fill to the last block: a tmpfs mounted there (Linux, as root).
// Null where that cannot be done, with AWhyNot saying why (not root, no such file system,
// Windows).
std::unique_ptr<TFileSetup> MountSmallDisk(const QString &AFolder, qint64 ABytes, QString *AWhyNot);

// Runs AAction on a thread of its own. When the tests run as root (as CI does), that thread
// first gives up the powers by which root passes over file permissions, so the cases that
// rely on permissions test root the way they test anyone else. Those powers belong to a
// thread: the rest of the test keeps them. False if they could not be given up (AAction did
// not run).
bool WithoutRootPowers(const std::function<void()> &AAction);

// Runs a tool of the build machine's (cjpeg, as a reference) found on the PATH with the
// arguments, and waits for it: its exit status; nothing where the tool is not there or the
// system runs no other programs (the browser). Qt's processes (TestSupportToolsPlain.cpp),
// or none (TestSupportWeb.cpp).
std::optional<int> RunTool(const QString &AName, const QStringList &AArguments);
