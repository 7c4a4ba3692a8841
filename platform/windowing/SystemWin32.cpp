// The operating system around Qt, on Windows.
#include "platform/windowing/System.h"

namespace System {
// One window system here; an X display named in the environment (Wine passes the X server's
// on to Windows programs) is none of Qt's business.
void ChooseWindowSystem(int, char **) {}

// The Qt the Windows program is built with has no settings at all: they would go to the
// registry, which no path can turn away, so they are left out of it (windows/build-deps.sh).
void KeepNoSettings() {}

// Windows has no end signals: it asks a program to end by closing its windows (WM_CLOSE),
// which reaches the main window as a close event, as the exit command does.
std::unique_ptr<QObject> WatchEndRequests(std::function<void()>) { return nullptr; }

// Qt's own events carry what Windows hands a program, and the run's end is the program's.
std::unique_ptr<QObject> JoinDesktop() { return nullptr; }

// Windows shows a cursor as it is set.
void ShowCursorNow() {}
} // namespace System
