// Windows from outside on a real X display, and what the test's desktop does.
#include "tests/XOutside.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Asks the X server about a widget's window over Qt's own xcb connection, so that the answers can
// be held against what Qt believes. Queries send a request and wait for its reply, which xcb
// allocates with malloc; TReply frees it on every path. Outside gathers one snapshot from
// geometry, properties and the window tree. Settled judges that snapshot by what Desktop says of
// the window manager, and SettledAndStill repeats the judgement over successive calls.
template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
}

// Needs a running QGuiApplication on Qt's xcb platform; on another platform the native interface
// is null.
xcb_connection_t *XConnection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_atom_t XAtom(const char *AName) {
  xcb_connection_t *c = XConnection();
  TReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(AName)), AName), nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t XRoot() { return xcb_setup_roots_iterator(xcb_get_setup(XConnection())).data->root; }

// Reads at most 64 values, as the length is counted in 32-bit units. A property the window lacks
// comes back with format 0 and so gives an empty list.
std::vector<uint32_t> XProperty32(xcb_window_t AWindow, const char *AName, xcb_atom_t AType) {
  xcb_connection_t *c = XConnection();
  TReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, AWindow, XAtom(AName), AType, 0, 64), nullptr), &std::free);
  if (!reply || reply->format != 32)
    return {};
  const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 16 bytes make 4 values.
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

namespace {
QRect ScreenRect(xcb_window_t AWindow) {
  xcb_connection_t *c = XConnection();
  TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, AWindow), nullptr),
                                            &std::free);
  // Geometry places a window relative to its parent, which may be a frame, so the screen position
  // comes from translating the window's own 0,0 to the root.
  TReply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, AWindow, XRoot(), 0, 0), nullptr), &std::free);
  if (!geometry || !origin)
    return QRect();
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// The child of the root that holds the window: the window manager's frame, or the window.
xcb_window_t TopLevel(xcb_window_t AWindow) {
  xcb_connection_t *c = XConnection();
  xcb_window_t window = AWindow;
  for (;;) {
    TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
    // A failed query ends the climb too, with the last window reached.
    if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
      return window;
    window = tree->parent;
  }
}
} // namespace

TOutside Outside(const QWidget *AWindow) {
  TOutside result;
  const auto window = xcb_window_t(AWindow->winId());
  xcb_connection_t *c = XConnection();
  result.Client = ScreenRect(window);
  const std::vector<uint32_t> extents = XProperty32(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
  if (extents.size() == 4) {
    // The property's order is left, right, top, bottom, while QMargins takes left, top, right,
    // bottom: 1, 2, 20, 4 becomes margins 1, 20, 2, 4.
    result.Frame = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    result.Framed = true;
  } else if (const xcb_window_t top = TopLevel(window); top != window) {
    const QRect frame = ScreenRect(top);
    // QRect's right and bottom lie one pixel inside the edge, but on both rectangles, so the
    // differences come out exact.
    result.Frame = QMargins(result.Client.left() - frame.left(), result.Client.top() - frame.top(),
                            frame.right() - result.Client.right(), frame.bottom() - result.Client.bottom());
    result.Framed = true;
  }
  const std::vector<uint32_t> state = XProperty32(window, "WM_STATE", XAtom("WM_STATE"));
  if (!state.empty())
    result.WmState = state[0];
  result.Motif = XProperty32(window, "_MOTIF_WM_HINTS", XAtom("_MOTIF_WM_HINTS"));
  for (const uint32_t atom : XProperty32(window, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM)) {
    TReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr),
                                           &std::free);
    if (name)
      result.Actions << QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                            xcb_get_atom_name_name_length(name.get()));
  }
  return result;
}

void SendToWindowManager(const QWidget *AWindow, const char *AType, std::initializer_list<uint32_t> AData) {
  xcb_client_message_event_t message;
  // The message has room for five 32-bit values; those not given stay zero.
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = xcb_window_t(AWindow->winId());
  message.type = XAtom(AType);
  int i = 0;
  for (const uint32_t value : AData)
    message.data.data32[i++] = value;
  // The window manager listens on the root with these masks, so the event goes there and names the
  // window in its body.
  xcb_send_event(XConnection(), 0, XRoot(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&message));
  // No reply is awaited, so without the flush the request could stay in the buffer.
  xcb_flush(XConnection());
}

void FocusWindow(const QWidget *AWindow) {
  xcb_set_input_focus(XConnection(), XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(AWindow->winId()), XCB_CURRENT_TIME);
  xcb_flush(XConnection());
}

bool HasInputFocus(const QWidget *AWindow) {
  xcb_connection_t *c = XConnection();
  TReply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
  return focus && focus->focus == xcb_window_t(AWindow->winId());
}

const TDesktop &Desktop() {
  // The environment is read at the first call only. A name not listed below keeps the defaults, a
  // full window manager.
  static const TDesktop desktop = [] {
    TDesktop d;
    d.Name = qEnvironmentVariable("ZORVANKA_WM", QStringLiteral("openbox"));
    if (d.Name == QLatin1String("none")) {
      d.WindowManager = d.Maximises = d.Minimises = false;
    } else if (d.Name == QLatin1String("i3")) {
      // Tiles the main window and floats dialogs; neither maximises nor minimises.
      d.Maximises = d.Minimises = false;
    } else if (d.Name == QLatin1String("mutter-wayland")) {
      d.Minimises = false; // keeps a modal dialog with the window it belongs to
    }
    return d;
  }();
  return desktop;
}

bool Settled(QWidget *AWindow) {
  const TOutside outside = Outside(AWindow);
  if (!AWindow->isVisible() || outside.Client.size() != AWindow->size())
    return false;
  if (!Desktop().WindowManager)
    return true;
  // A frame window the window manager has only begun to make (KWin and openbox make it 1 x 1
  // first) surrounds nothing yet.
  const QMargins frame = outside.Frame;
  // A 1 x 1 frame at the corner of a client 200 wide gives a right margin of -199.
  const bool frameMade = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
  return AWindow->isActiveWindow() && outside.Framed && frameMade && outside.WmState == 1;
}

// The returned test holds the bare widget pointer, so the widget must outlive it. Copies share the
// count and the last place through the shared pointers. The first call has no earlier place to
// match, so 10 looks need at least eleven calls; a move or an unsettled look starts the count
// again.
std::function<bool()> SettledAndStill(QWidget *AWindow, int ALooks) {
  auto last = std::make_shared<QRect>();
  auto still = std::make_shared<int>(0);
  return [AWindow, ALooks, last, still] {
    const QRect outer = Outside(AWindow).Outer();
    *still = Settled(AWindow) && outer == *last ? *still + 1 : 0;
    *last = outer;
    return *still >= ALooks;
  };
}
