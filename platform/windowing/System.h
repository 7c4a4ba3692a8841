// What the program asks of the operating system around Qt: which window system Qt starts on,
// where Qt's settings go, the requests to end the program that come from outside its
// windows, what the desktop around it hands it beyond Qt's own events, and when a cursor
// shows. Each system's answer is a file of its own (SystemUnix.cpp, SystemWin32.cpp,
// SystemWeb.cpp for the browser); the build picks one.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace System {
// Where the player has chosen no Qt platform (neither QT_QPA_PLATFORM nor -platform) and an X
// display is at hand, the program runs on X11, falling back on what Qt would have chosen: in
// a Wayland session that is the desktop's XWayland, where the program places and sizes its
// windows itself, which a Wayland client cannot. Only where X11 is one of the window systems.
// Called before Qt starts.
void ChooseWindowSystem(int AArgc, char **AArgv);

// Qt's own file dialog keeps its history in the user's settings; the program keeps nothing
// between runs, and makes sure Qt keeps nothing either.
void KeepNoSettings();

// Watches for the system's requests to end the program from outside its windows (on Unix
// the signals SIGTERM, SIGINT and SIGHUP) and calls AEnd from the event loop for each. The
// watch lasts as long as the object returned, which is null where the system asks a program
// to end through its windows only (Windows closes them, which the main window sees as its
// close event).
std::unique_ptr<QObject> WatchEndRequests(std::function<void()> AEnd);

// What the desktop around the program hands it, or must hear from it, beyond Qt's own
// events. In the browser that is the page: a picture file dropped on the page reaches the
// window under it as a drop of that file, as Qt's own drag and drop brings one on the
// desktop; and the page hears when the run has ended (the main window closed), so that it
// can show the player that the game is over. Lasts as long as the object returned, which
// is null where Qt carries all of it (X11, Windows).
std::unique_ptr<QObject> JoinDesktop();

// Lets a cursor just set show before a long operation that follows in the same handler.
// Nothing to do where the window system shows it at once (X11, Windows); the browser draws
// it with its next frame, so there the page draws one, while the player's input waits.
void ShowCursorNow();
} // namespace System
