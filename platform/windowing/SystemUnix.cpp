// The operating system around Qt, on Unix: X11 chosen where the player chose nothing, Qt's
// settings sent nowhere, and the end signals turned into events.
#include "platform/windowing/System.h"

#include <QByteArray>
#include <QSettings>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The self-pipe of the end signals: the handler only writes a byte, the event loop reads it.
int GSignalPipe[2] = {-1, -1};
const int GEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(GSignalPipe[1], &byte, 1);
  errno = saved;
}

// Holds the signal handlers while it lives; the defaults come back with its end.
class TEndSignals : public QObject {
public:
  explicit TEndSignals(std::function<void()> AEnd) {
    auto *notifier = new QSocketNotifier(GSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [AEnd = std::move(AEnd)] {
      char bytes[16];
      while (read(GSignalPipe[0], bytes, sizeof bytes) > 0) {
      }
      AEnd();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : GEndSignals)
      sigaction(signal, &action, nullptr);
  }
  ~TEndSignals() override {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : GEndSignals)
      sigaction(signal, &action, nullptr);
    close(GSignalPipe[0]);
    close(GSignalPipe[1]);
    GSignalPipe[0] = GSignalPipe[1] = -1;
  }
};
} // namespace

namespace System {
void ChooseWindowSystem(int AArgc, char **AArgv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
    return;
  for (int i = 1; i < AArgc; ++i)
    if (std::strcmp(AArgv[i], "-platform") == 0 || std::strcmp(AArgv[i], "--platform") == 0)
      return;
  // Qt tries the platforms in this order and takes the first that starts.
  const QByteArray fallback = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QByteArray() : QByteArray(";wayland");
  qputenv("QT_QPA_PLATFORM", "xcb" + fallback);
}

void KeepNoSettings() {
  // Qt's file dialog reads its history (QtProject.conf) when a dialog opens and writes it
  // when it closes. User-scope settings point below /dev/null, where no folder can be made,
  // so the dialog reads nothing and every write fails quietly, however the run ends.
  const QString nowhere = QStringLiteral("/dev/null/zorvanka");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

std::unique_ptr<QObject> WatchEndRequests(std::function<void()> AEnd) {
  if (GSignalPipe[0] != -1 || pipe2(GSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return nullptr;
  return std::make_unique<TEndSignals>(std::move(AEnd));
}

// Qt's own events carry what an X or Wayland desktop hands a program (files dropped come as
// Qt's drops), and the run's end is the program's.
std::unique_ptr<QObject> JoinDesktop() { return nullptr; }

// The window system shows a cursor as it is set.
void ShowCursorNow() {}
} // namespace System
