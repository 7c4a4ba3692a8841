// Window frames: the X11 answer (the window manager's own record, or the frame window it
// put around ours) and the plain one (what Qt reports: Wayland, offscreen).
#include "platform/Frames.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef ZORVANKA_X11
#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace {
// A frame is a few pixels at the sides and a title bar at the top. Anything negative or
// larger was measured while the window manager was still making the frame (openbox
// starts each frame at 1 x 1).
constexpr int MaxFrameMargin = 100;

bool Plausible(const QMargins &AMargins) {
  for (const int margin : {AMargins.left(), AMargins.top(), AMargins.right(), AMargins.bottom()})
    if (margin < 0 || margin > MaxFrameMargin)
      return false;
  return true;
}

// What the run has learnt of frames, by kind of window (its window flags): the window
// manager is asked once per kind, and a frame seen on a shown window is kept for the next
// window of its kind.
struct TKnownFrames {
  QHash<int, QMargins> ByKind;
  QSet<int> Asked;
  std::optional<QMargins> LastSeen;
};

TKnownFrames &Known() {
  static TKnownFrames known;
  return known;
}

int KindOf(const QWidget *AWindow) { return int(AWindow->windowFlags()); }

#ifdef ZORVANKA_X11
namespace X11 {
template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *Connection() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t *AConnection) {
  return xcb_setup_roots_iterator(xcb_get_setup(AConnection)).data->root;
}

// An atom stays what it is while the connection lasts, so each name costs the server one
// round trip in a run, not one per frame looked up (moves and resizes look one up).
xcb_atom_t Atom(xcb_connection_t *AConnection, const char *AName) {
  static xcb_connection_t *connection = nullptr;
  static QHash<QByteArray, xcb_atom_t> atoms;
  if (connection != AConnection) {
    atoms.clear();
    connection = AConnection;
  }
  const QByteArray name(AName);
  if (const auto found = atoms.constFind(name); found != atoms.constEnd())
    return *found;
  TReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(AConnection, xcb_intern_atom(AConnection, 0, static_cast<uint16_t>(name.size()), AName),
                            nullptr),
      &std::free);
  if (!reply)
    return XCB_ATOM_NONE;
  atoms.insert(name, reply->atom);
  return reply->atom;
}

// A property of 32-bit values (cardinals, atoms, windows); empty when it is not set.
std::vector<uint32_t> Property32(xcb_connection_t *AConnection, xcb_window_t AWindow, xcb_atom_t AProperty,
                                 xcb_atom_t AType, uint32_t AMaxValues) {
  TReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(AConnection, xcb_get_property(AConnection, 0, AWindow, AProperty, AType, 0, AMaxValues),
                             nullptr),
      &std::free);
  if (!reply || reply->type != AType || reply->format != 32)
    return {};
  const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// _NET_FRAME_EXTENTS: left, right, top, bottom.
std::optional<QMargins> Extents(xcb_connection_t *AConnection, xcb_window_t AWindow) {
  const std::vector<uint32_t> v =
      Property32(AConnection, AWindow, Atom(AConnection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
  if (v.size() != 4)
    return std::nullopt;
  return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// What the running window manager says of itself. A window manager that follows the
// desktop conventions names a check window on the root, which names itself in turn; one
// that does not (twm) or none at all leaves the root without it.
struct TManager {
  bool Runs = false;
  std::vector<uint32_t> Supported; // _NET_SUPPORTED
  bool Supports(xcb_connection_t *AConnection, const char *AName) const {
    const xcb_atom_t atom = Atom(AConnection, AName);
    return atom != XCB_ATOM_NONE && std::find(Supported.begin(), Supported.end(), atom) != Supported.end();
  }
};

TManager Manager(xcb_connection_t *AConnection) {
  TManager manager;
  const xcb_window_t root = Root(AConnection);
  const xcb_atom_t check = Atom(AConnection, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<uint32_t> named = Property32(AConnection, root, check, XCB_ATOM_WINDOW, 1);
  if (named.size() != 1)
    return manager;
  const std::vector<uint32_t> self = Property32(AConnection, named[0], check, XCB_ATOM_WINDOW, 1);
  if (self.size() != 1 || self[0] != named[0])
    return manager; // left behind by a window manager that has ended
  manager.Runs = true;
  manager.Supported = Property32(AConnection, root, Atom(AConnection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  return manager;
}

// The frame as the window that the window manager put ours into (the child of the root
// that holds it) surrounds it; zero while ours is not inside another.
std::optional<QMargins> ParentFrame(xcb_connection_t *AConnection, xcb_window_t AWindow) {
  xcb_window_t frame = AWindow;
  for (int depth = 0; depth < 16; ++depth) {
    TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(AConnection, xcb_query_tree(AConnection, frame), nullptr),
                                        &std::free);
    if (!tree)
      return std::nullopt;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
      break;
    frame = tree->parent;
  }
  if (frame == AWindow)
    return QMargins();
  TReply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(AConnection, xcb_get_geometry(AConnection, frame), nullptr),
                                         &std::free);
  TReply<xcb_get_geometry_reply_t> inner(
      xcb_get_geometry_reply(AConnection, xcb_get_geometry(AConnection, AWindow), nullptr), &std::free);
  TReply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(AConnection, xcb_translate_coordinates(AConnection, AWindow, frame, 0, 0), nullptr),
      &std::free);
  if (!outer || !inner || !origin)
    return std::nullopt;
  const int border = outer->border_width;
  const int left = border + origin->dst_x;
  const int top = border + origin->dst_y;
  return QMargins(left, top, outer->width + 2 * border - left - inner->width,
                  outer->height + 2 * border - top - inner->height);
}

// The frame the window manager will give a window of this kind, asked through a stand-in
// window with the same flags that is never shown (_NET_REQUEST_FRAME_EXTENTS; creating the
// window itself this early would make Qt place its client area, not its frame, where it is
// moved). Zero where no window manager runs; nothing where it does not answer.
std::optional<QMargins> Ask(xcb_connection_t *AConnection, const QWidget *AWindow) {
  const TManager manager = Manager(AConnection);
  if (!manager.Runs)
    return QMargins();
  if (!manager.Supports(AConnection, "_NET_REQUEST_FRAME_EXTENTS"))
    return std::nullopt;
  QWindow standIn(AWindow->screen());
  standIn.setFlags(AWindow->windowFlags());
  standIn.resize(AWindow->size());
  standIn.create();
  const auto window = static_cast<xcb_window_t>(standIn.winId());
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(AConnection, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(AConnection, 0, Root(AConnection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&message));
  xcb_flush(AConnection);
  // The window manager answers within a round trip or two; a busy one gets a second.
  QElapsedTimer clock;
  clock.start();
  do {
    if (const std::optional<QMargins> frame = Extents(AConnection, window))
      return frame;
    QThread::msleep(2);
  } while (clock.elapsed() < 1000);
  return std::nullopt;
}

// The frame of a shown window: the window manager's record where it keeps one; else, once
// it has taken the window on (WM_STATE), the frame window it put ours into.
std::optional<QMargins> Reported(xcb_connection_t *AConnection, const QWidget *AWindow) {
  const auto window = static_cast<xcb_window_t>(AWindow->internalWinId());
  if (const std::optional<QMargins> frame = Extents(AConnection, window))
    return frame;
  const TManager manager = Manager(AConnection);
  if (manager.Runs && manager.Supports(AConnection, "_NET_FRAME_EXTENTS"))
    return std::nullopt; // it will say
  const xcb_atom_t wmState = Atom(AConnection, "WM_STATE");
  if (Property32(AConnection, window, wmState, wmState, 2).empty())
    return std::nullopt; // not taken on (yet, or no window manager at all)
  return ParentFrame(AConnection, window);
}

bool Maximises(xcb_connection_t *AConnection) {
  const TManager manager = Manager(AConnection);
  return manager.Runs && manager.Supports(AConnection, "_NET_WM_STATE") &&
         manager.Supports(AConnection, "_NET_WM_STATE_MAXIMIZED_VERT") &&
         manager.Supports(AConnection, "_NET_WM_STATE_MAXIMIZED_HORZ");
}
} // namespace X11
#endif

// The plain answer: the frame Qt reports for a window it has put on the screen.
std::optional<QMargins> QtFrame(const QWidget *AWindow) {
  const QWindow *window = AWindow->windowHandle();
  if (!window || !window->isExposed())
    return std::nullopt;
  return window->frameMargins();
}
} // namespace

QMargins AnnouncedFrame(const QWidget *AWindow) {
  const QWidget *window = AWindow->window();
  TKnownFrames &known = Known();
  const int kind = KindOf(window);
  if (const auto found = known.ByKind.constFind(kind); found != known.ByKind.constEnd())
    return *found;
#ifdef ZORVANKA_X11
  if (xcb_connection_t *connection = X11::Connection(); connection && !known.Asked.contains(kind)) {
    known.Asked.insert(kind);
    const std::optional<QMargins> answer = X11::Ask(connection, window);
    if (answer && Plausible(*answer)) {
      known.ByKind.insert(kind, *answer);
      return *answer;
    }
  }
#endif
  return known.LastSeen.value_or(QMargins());
}

std::optional<QMargins> ReportedFrame(const QWidget *AWindow) {
  const QWidget *window = AWindow->window();
  if (!window->isVisible() || !window->internalWinId())
    return std::nullopt;
  std::optional<QMargins> frame;
#ifdef ZORVANKA_X11
  if (xcb_connection_t *connection = X11::Connection())
    frame = X11::Reported(connection, window);
  else
#endif
    frame = QtFrame(window);
  if (!frame || !Plausible(*frame))
    return std::nullopt;
  TKnownFrames &known = Known();
  known.LastSeen = *frame;
  if (InNormalState(window))
    known.ByKind.insert(KindOf(window), *frame);
  return frame;
}

bool InNormalState(const QWidget *AWindow) {
  return !(AWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

QMargins CurrentFrame(const QWidget *AWindow) {
  if (const std::optional<QMargins> reported = ReportedFrame(AWindow))
    return *reported;
  return AnnouncedFrame(AWindow);
}

QSize OuterSize(const QWidget *AWindow) { return AWindow->size().grownBy(CurrentFrame(AWindow)); }

bool WindowManagerMaximises() {
#ifdef ZORVANKA_X11
  if (xcb_connection_t *connection = X11::Connection())
    return X11::Maximises(connection);
#endif
  return true; // elsewhere the window system maximises (Wayland compositors, offscreen)
}

TFrameKeeper::TFrameKeeper(QWidget *AWindow) : QObject(AWindow), FWindow(AWindow) {
  AWindow->installEventFilter(this);
}

QMargins TFrameKeeper::Frame() const {
  if (const std::optional<QMargins> reported = ReportedFrame(FWindow))
    return *reported;
  if (!FAssumed)
    FAssumed = AnnouncedFrame(FWindow);
  return *FAssumed;
}

void TFrameKeeper::KeepSize(QSize AOuter) {
  FOuter = AOuter;
  if (!FAssumed) // the frame the client size is reckoned with from now on
    FAssumed = AnnouncedFrame(FWindow);
}

bool TFrameKeeper::eventFilter(QObject *AObject, QEvent *AEvent) {
  if (AObject == FWindow) {
    switch (AEvent->type()) {
    case QEvent::Show:
      // Most window managers move or resize the window as they frame it, which is checked
      // as it comes; these checks are for the ones that only say so.
      for (const int delay : {100, 400, 1500})
        QTimer::singleShot(delay, this, &TFrameKeeper::Check);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
      Check();
      break;
    default:
      break;
    }
  }
  return QObject::eventFilter(AObject, AEvent);
}

void TFrameKeeper::Check() {
  if (FCorrected || !FWindow->isVisible() || !FOuter.isValid() || !InNormalState(FWindow))
    return;
  const std::optional<QMargins> reported = ReportedFrame(FWindow);
  if (!reported)
    return;
  FCorrected = true;
  const QMargins assumed = FAssumed.value_or(*reported);
  // Only what the window system kept as it was asked for with the frame assumed: a size or
  // place it chose itself (a tiling window manager's, its placement rules', the player's)
  // stays as it is.
  if (FWindow->size() == FOuter.shrunkBy(assumed) && assumed != *reported)
    FWindow->resize(FOuter.shrunkBy(*reported));
  if (!FPlace)
    return;
  const QPoint client = FWindow->mapToGlobal(QPoint(0, 0));
  if (client - QPoint(reported->left(), reported->top()) != *FPlace &&
      client == *FPlace + QPoint(assumed.left(), assumed.top()))
    FWindow->move(*FPlace);
}
