// For the tests on a real X display: windows as the X server and the window manager have
// them (not as Qt remembers them), messages to the window manager, and what the desktop
// the test runs on (with_x11.sh --wm) is known to do.
#pragma once

#include "platform/windowing/Application.h"

#include <QMargins>
#include <QRect>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

class QWidget;

xcb_connection_t *XConnection();
xcb_atom_t XAtom(const char *AName);
xcb_window_t XRoot();
std::vector<uint32_t> XProperty32(xcb_window_t AWindow, const char *AName, xcb_atom_t AType);

// A window from outside: its client area on the screen and the frame around it, the
// window manager's record (_NET_FRAME_EXTENTS) or else the frame window it put ours into.
struct TOutside {
  QRect Client;   // in screen coordinates
  QMargins Frame; // left, top, right, bottom
  bool Framed = false;
  uint32_t WmState = 0; // 1 normal, 3 iconic; 0 where no window manager took the window on
  std::vector<uint32_t> Motif;
  QStringList Actions; // _NET_WM_ALLOWED_ACTIONS
  QRect Outer() const { return Client.marginsAdded(Frame); }
};
TOutside Outside(const QWidget *AWindow);

// Asks the window manager for a change of the window's state, the way a pager or the
// frame's buttons do.
void SendToWindowManager(const QWidget *AWindow, const char *AType, std::initializer_list<uint32_t> AData);

// Gives the window the keyboard focus the way a window manager would.
void FocusWindow(const QWidget *AWindow);
// The X server sends the keyboard's keys to the window now.
bool HasInputFocus(const QWidget *AWindow);

// What the desktop the test runs on does (ZORVANKA_WM, set by with_x11.sh).
struct TDesktop {
  QString Name;
  bool WindowManager = true; // frames and activates windows
  bool Maximises = true;     // maximises and restores the main window
  bool Minimises = true;     // minimises a modal dialog when asked
};
const TDesktop &Desktop();

// Up and as the player sees it: mapped, the client size Qt knows, framed (by a frame made,
// not one the window manager has only begun) and active
// where a window manager runs.
bool Settled(QWidget *AWindow);
// A test for LookWhen: settled, and in the same place and size for ALooks looks in a row
// (some window managers show a window first and place it a moment later).
std::function<bool()> SettledAndStill(QWidget *AWindow, int ALooks = 10);

// A test for OpenAndLook: the dialog settled and still, and (a game dialog) active, its
// activate handler having reset the busy cursor.
inline std::function<bool(QWidget *)> SettledAndActive() {
  return [still = std::shared_ptr<std::function<bool()>>()](QWidget *AModal) mutable {
    if (!still)
      still = std::make_shared<std::function<bool()>>(SettledAndStill(AModal));
    return (*still)() && Screen::Cursor() == crDefault;
  };
}
