// A window manager stand-in for the frame tests. It says it answers _NET_REQUEST_FRAME_EXTENTS,
// maps windows, and prints a line for what a test counts: every frame request it gets
// ("request WINDOW"), every window it maps ("map WINDOW"), and every move or resize a client
// asks for once its window is mapped ("configure WINDOW X,Y WxH": a correction seen from
// outside). By default it never answers and frames nothing. Asked to close a window
// (_NET_CLOSE_WINDOW, as wmctrl -c asks), it asks the window to close itself, as a close
// button does.
//   --frame L,R,T,B         frames every window so (only the record in _NET_FRAME_EXTENTS; it
//                           keeps no frame window), and answers frame requests with it;
//   --dialog-frame L,R,T,B  frames dialogs (_NET_WM_WINDOW_TYPE_DIALOG) so instead;
//   --announce L,R,T,B      answers every frame request with this frame instead of the one
//                           the window will get;
//   --answer-after MS       answers frame requests this late (-1: never, as a window manager
//                           that frames windows but cannot say how before it has);
//   --extents-after-map MS  maps a window with its client area where the frame was asked to
//                           go, and sets its frame extents only this long after, moving the
//                           client area inside the frame then;
//   --frame-round-client    with --extents-after-map: leaves the client area where it is and
//                           draws the frame round it (so nothing but the extents tells);
//   --dialog-size WxH       gives each dialog (a transient window) that client size when it
//                           maps it, as a tiling window manager does.
// Where the frame goes: a window's place, asked with north-west gravity (the program's
// windows have it), is its frame's top-left corner, at mapping and when it asks to move; with
// static gravity it is the client area's.
//   usage: MuteWm [options] (on $DISPLAY, until it is ended)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <time.h>
#include <vector>
#include <xcb/xcb.h>

namespace {
xcb_atom_t Atom(xcb_connection_t *AConnection, const char *AName) {
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
      AConnection, xcb_intern_atom(AConnection, 0, uint16_t(std::strlen(AName)), AName), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

struct TExtents {
  uint32_t Values[4] = {0, 0, 0, 0}; // left, right, top, bottom
  int Left() const { return int(Values[0]); }
  int Top() const { return int(Values[2]); }
};

std::optional<TExtents> ParseExtents(const char *AText) {
  TExtents extents;
  if (std::sscanf(AText, "%u,%u,%u,%u", &extents.Values[0], &extents.Values[1], &extents.Values[2],
                  &extents.Values[3]) != 4)
    return std::nullopt;
  return extents;
}

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// What a test told the stand-in, and what it is doing.
struct TStandIn {
  xcb_connection_t *C = nullptr;
  xcb_atom_t ExtentsAtom = XCB_ATOM_NONE, RequestAtom = XCB_ATOM_NONE, TypeAtom = XCB_ATOM_NONE,
             DialogAtom = XCB_ATOM_NONE, CloseAtom = XCB_ATOM_NONE, ProtocolsAtom = XCB_ATOM_NONE,
             DeleteAtom = XCB_ATOM_NONE;
  std::optional<TExtents> Framed, DialogFramed, Announced;
  long long AnswerAfterMs = 0, ExtentsAfterMapMs = -1;
  bool FrameRoundClient = false;
  uint32_t DialogWidth = 0, DialogHeight = 0;
  std::set<xcb_window_t> Mapped;
  std::map<xcb_window_t, TExtents> FramedNow; // windows with their extents set
  // Things to do later: a frame request's answer, a mapped window's extents.
  struct TLater {
    long long At;
    xcb_window_t Window;
    bool Answer; // else: extents after mapping
  };
  std::vector<TLater> Later;

  bool IsDialog(xcb_window_t AWindow) const {
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(C, xcb_get_property(C, 0, AWindow, TypeAtom, XCB_ATOM_ATOM, 0, 8), nullptr);
    bool dialog = false;
    if (reply && reply->format == 32) {
      const auto *types = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
      for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
        dialog = dialog || types[i] == DialogAtom;
    }
    std::free(reply);
    return dialog;
  }
  bool Transient(xcb_window_t AWindow) const {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        C, xcb_get_property(C, 0, AWindow, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool transient = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return transient;
  }
  bool StaticGravity(xcb_window_t AWindow) const {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        C, xcb_get_property(C, 0, AWindow, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
    bool isStatic = false;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 18 * 4) {
      const auto *hints = static_cast<const uint32_t *>(xcb_get_property_value(reply));
      isStatic = (hints[0] & (1 << 9)) && hints[17] == XCB_GRAVITY_STATIC;
    }
    std::free(reply);
    return isStatic;
  }
  // The frame a window gets.
  std::optional<TExtents> FrameOf(xcb_window_t AWindow) const {
    if (DialogFramed && IsDialog(AWindow))
      return DialogFramed;
    return Framed;
  }
  void SetExtents(xcb_window_t AWindow, const TExtents &AExtents) {
    xcb_change_property(C, XCB_PROP_MODE_REPLACE, AWindow, ExtentsAtom, XCB_ATOM_CARDINAL, 32, 4, AExtents.Values);
  }
  void Answer(xcb_window_t AWindow) {
    if (const std::optional<TExtents> frame = Announced ? Announced : FrameOf(AWindow))
      SetExtents(AWindow, *frame);
  }
  // A client's own move, as it tells the client: real X moves it, and a configure notice
  // with the new place in root coordinates, as window managers that keep frames send.
  void MoveClient(xcb_window_t AWindow, int AX, int AY) {
    const uint32_t place[] = {uint32_t(AX), uint32_t(AY)};
    xcb_configure_window(C, AWindow, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  }
  void FrameLater(xcb_window_t AWindow) {
    const std::optional<TExtents> frame = FrameOf(AWindow);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(C, xcb_get_geometry(C, AWindow), nullptr);
    if (frame && geometry) {
      SetExtents(AWindow, *frame);
      FramedNow[AWindow] = *frame;
      if (!FrameRoundClient)
        MoveClient(AWindow, geometry->x + frame->Left(), geometry->y + frame->Top());
    }
    std::free(geometry);
  }

  void MapRequest(xcb_window_t AWindow) {
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(C, xcb_get_geometry(C, AWindow), nullptr);
    const std::optional<TExtents> frame = FrameOf(AWindow);
    if (frame && geometry) {
      if (ExtentsAfterMapMs >= 0) {
        Later.push_back({NowMs() + ExtentsAfterMapMs, AWindow, false});
      } else {
        // The place asked for is the frame's: the client area goes inside the frame there.
        SetExtents(AWindow, *frame);
        FramedNow[AWindow] = *frame;
        MoveClient(AWindow, geometry->x + frame->Left(), geometry->y + frame->Top());
      }
    }
    if (DialogWidth > 0 && Transient(AWindow)) {
      const uint32_t size[] = {DialogWidth, DialogHeight};
      xcb_configure_window(C, AWindow, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    }
    std::free(geometry);
    xcb_map_window(C, AWindow);
    Mapped.insert(AWindow);
    std::printf("map 0x%x\n", AWindow);
  }

  void ConfigureRequest(const xcb_configure_request_event_t *AEvent) {
    uint32_t values[7];
    int n = 0;
    const uint16_t masks[] = {XCB_CONFIG_WINDOW_X,      XCB_CONFIG_WINDOW_Y,     XCB_CONFIG_WINDOW_WIDTH,
                              XCB_CONFIG_WINDOW_HEIGHT, XCB_CONFIG_WINDOW_BORDER_WIDTH,
                              XCB_CONFIG_WINDOW_SIBLING, XCB_CONFIG_WINDOW_STACK_MODE};
    // A framed window's place is its frame's (north-west gravity): the client area goes
    // inside. With static gravity the place is the client area's.
    int left = 0, top = 0;
    if (const auto framed = FramedNow.find(AEvent->window); framed != FramedNow.end() && !StaticGravity(AEvent->window)) {
      left = framed->second.Left();
      top = framed->second.Top();
    }
    const uint32_t given[] = {uint32_t(AEvent->x + left), uint32_t(AEvent->y + top), AEvent->width, AEvent->height,
                              AEvent->border_width,        AEvent->sibling,          AEvent->stack_mode};
    for (int i = 0; i < 7; ++i)
      if (AEvent->value_mask & masks[i])
        values[n++] = given[i];
    xcb_configure_window(C, AEvent->window, AEvent->value_mask, values);
    if (Mapped.count(AEvent->window) &&
        (AEvent->value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                               XCB_CONFIG_WINDOW_HEIGHT)))
      std::printf("configure 0x%x %d,%d %ux%u\n", AEvent->window, AEvent->x, AEvent->y, AEvent->width,
                  AEvent->height);
  }

  void ClientMessage(const xcb_client_message_event_t *AEvent) {
    if (AEvent->type == CloseAtom) {
      // A pager or a panel asks to close a window: as a close button does, the window is
      // asked to close itself.
      xcb_client_message_event_t message;
      std::memset(&message, 0, sizeof message);
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = AEvent->window;
      message.type = ProtocolsAtom;
      message.data.data32[0] = DeleteAtom;
      message.data.data32[1] = AEvent->data.data32[0]; // the time the closing was asked at
      xcb_send_event(C, 0, AEvent->window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
      std::printf("close 0x%x\n", AEvent->window);
      return;
    }
    if (AEvent->type != RequestAtom)
      return;
    std::printf("request 0x%x\n", AEvent->window);
    if (AnswerAfterMs < 0)
      return;
    if (AnswerAfterMs > 0)
      Later.push_back({NowMs() + AnswerAfterMs, AEvent->window, true});
    else
      Answer(AEvent->window);
  }

  // Does what is due; returns how long until the next thing is (-1: nothing waits).
  int DoDue() {
    const long long now = NowMs();
    long long next = -1;
    for (auto later = Later.begin(); later != Later.end();) {
      if (later->At <= now) {
        if (later->Answer)
          Answer(later->Window);
        else
          FrameLater(later->Window);
        later = Later.erase(later);
      } else {
        next = next < 0 ? later->At - now : std::min(next, later->At - now);
        ++later;
      }
    }
    return int(next);
  }
};
} // namespace

int main(int argc, char **argv) {
  TStandIn wm;
  for (int i = 1; i < argc; i += 2) {
    const char *option = argv[i], *value = i + 1 < argc ? argv[i + 1] : "";
    if (std::strcmp(option, "--frame-round-client") == 0) {
      wm.FrameRoundClient = true;
      --i; // takes no value
    } else if (std::strcmp(option, "--announce") == 0)
      wm.Announced = ParseExtents(value);
    else if (std::strcmp(option, "--frame") == 0)
      wm.Framed = ParseExtents(value);
    else if (std::strcmp(option, "--dialog-frame") == 0)
      wm.DialogFramed = ParseExtents(value);
    else if (std::strcmp(option, "--answer-after") == 0)
      wm.AnswerAfterMs = std::atoll(value);
    else if (std::strcmp(option, "--extents-after-map") == 0)
      wm.ExtentsAfterMapMs = std::atoll(value);
    else if (std::strcmp(option, "--dialog-size") == 0)
      std::sscanf(value, "%ux%u", &wm.DialogWidth, &wm.DialogHeight);
    else {
      std::fprintf(stderr, "MuteWm: unknown option %s\n", option);
      return 2;
    }
  }
  if (wm.Announced && !wm.Framed) {
    std::fprintf(stderr, "MuteWm: --announce goes with --frame\n");
    return 2;
  }
  wm.C = xcb_connect(nullptr, nullptr);
  xcb_connection_t *c = wm.C;
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "MuteWm: no display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  if (xcb_generic_error_t *error =
          xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &redirect))) {
    std::fprintf(stderr, "MuteWm: another window manager runs\n");
    std::free(error);
    return 1;
  }
  wm.ExtentsAtom = Atom(c, "_NET_FRAME_EXTENTS");
  wm.RequestAtom = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  wm.TypeAtom = Atom(c, "_NET_WM_WINDOW_TYPE");
  wm.DialogAtom = Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
  wm.CloseAtom = Atom(c, "_NET_CLOSE_WINDOW");
  wm.ProtocolsAtom = Atom(c, "WM_PROTOCOLS");
  wm.DeleteAtom = Atom(c, "WM_DELETE_WINDOW");
  // The check window that names itself, its name, and what it claims to support.
  const xcb_window_t check = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t checkAtom = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  for (const xcb_window_t window : {root, check})
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 8, 4, "mute");
  const xcb_atom_t supported[] = {wm.RequestAtom, wm.ExtentsAtom, wm.CloseAtom};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 3, supported);
  xcb_flush(c);
  std::signal(SIGTERM, [](int) { std::_Exit(0); });

  pollfd watch{xcb_get_file_descriptor(c), POLLIN, 0};
  for (;;) {
    const int wait = wm.DoDue();
    xcb_flush(c);
    std::fflush(stdout);
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
      switch (event->response_type & ~0x80) {
      case XCB_MAP_REQUEST:
        wm.MapRequest(reinterpret_cast<xcb_map_request_event_t *>(event)->window);
        break;
      case XCB_CONFIGURE_REQUEST:
        wm.ConfigureRequest(reinterpret_cast<xcb_configure_request_event_t *>(event));
        break;
      case XCB_CLIENT_MESSAGE:
        wm.ClientMessage(reinterpret_cast<xcb_client_message_event_t *>(event));
        break;
      case XCB_UNMAP_NOTIFY:
        wm.Mapped.erase(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
        break;
      default:
        break;
      }
      std::free(event);
    }
    if (xcb_connection_has_error(c))
      return 0;
    xcb_flush(c);
    std::fflush(stdout);
    poll(&watch, 1, wait);
  }
}
