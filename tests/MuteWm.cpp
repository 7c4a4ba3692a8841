// A window manager stand-in that says it answers _NET_REQUEST_FRAME_EXTENTS. It maps and
// configures windows as asked and prints a line for every frame request it gets ("request
// WINDOW"), so a test can count how often a program asks and waits. By default it never
// answers and frames nothing. Told frames, it answers every request with the announced
// one and then frames each window it maps with the other (it keeps no frame window, only
// the record in _NET_FRAME_EXTENTS, and puts the client area inside the frame where the
// window asked its frame to go); told a size, it gives each dialog (a transient window)
// that client size when it maps it, as a tiling window manager does.
//   usage: MuteWm [--announce L,R,T,B --frame L,R,T,B] [--dialog-size WxH]
//          (on $DISPLAY, until it is ended)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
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
};

std::optional<TExtents> ParseExtents(const char *AText) {
  TExtents extents;
  if (std::sscanf(AText, "%u,%u,%u,%u", &extents.Values[0], &extents.Values[1], &extents.Values[2],
                  &extents.Values[3]) != 4)
    return std::nullopt;
  return extents;
}

void SetExtents(xcb_connection_t *AConnection, xcb_window_t AWindow, xcb_atom_t AAtom, const TExtents &AExtents) {
  xcb_change_property(AConnection, XCB_PROP_MODE_REPLACE, AWindow, AAtom, XCB_ATOM_CARDINAL, 32, 4, AExtents.Values);
}

bool Transient(xcb_connection_t *AConnection, xcb_window_t AWindow) {
  xcb_get_property_reply_t *reply = xcb_get_property_reply(
      AConnection, xcb_get_property(AConnection, 0, AWindow, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
      nullptr);
  const bool transient = reply && xcb_get_property_value_length(reply) == 4;
  std::free(reply);
  return transient;
}
} // namespace

int main(int argc, char **argv) {
  std::optional<TExtents> announced, framed;
  uint32_t dialogWidth = 0, dialogHeight = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--announce") == 0)
      announced = ParseExtents(argv[i + 1]);
    else if (std::strcmp(argv[i], "--frame") == 0)
      framed = ParseExtents(argv[i + 1]);
    else if (std::strcmp(argv[i], "--dialog-size") == 0)
      std::sscanf(argv[i + 1], "%ux%u", &dialogWidth, &dialogHeight);
  }
  if (announced.has_value() != framed.has_value()) {
    std::fprintf(stderr, "MuteWm: --announce and --frame go together\n");
    return 2;
  }
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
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
  // The check window that names itself, its name, and what it claims to support.
  const xcb_window_t check = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t checkAtom = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  for (const xcb_window_t window : {root, check})
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 8, 4, "mute");
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extentsAtom = Atom(c, "_NET_FRAME_EXTENTS");
  const xcb_atom_t supported[] = {request, extentsAtom};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 2, supported);
  xcb_flush(c);
  std::signal(SIGTERM, [](int) { std::_Exit(0); });

  while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
    switch (event->response_type & ~0x80) {
    case XCB_MAP_REQUEST: {
      const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t *>(event)->window;
      xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
      if (framed && geometry) {
        // The place asked for is the frame's (the program asks with north-west gravity):
        // the client area goes inside the frame there.
        SetExtents(c, window, extentsAtom, *framed);
        const uint32_t place[] = {uint32_t(geometry->x + int(framed->Values[0])),
                                  uint32_t(geometry->y + int(framed->Values[2]))};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
      }
      if (dialogWidth > 0 && Transient(c, window)) {
        const uint32_t size[] = {dialogWidth, dialogHeight};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
      }
      std::free(geometry);
      xcb_map_window(c, window);
      break;
    }
    case XCB_CONFIGURE_REQUEST: {
      const auto *e = reinterpret_cast<xcb_configure_request_event_t *>(event);
      uint32_t values[7];
      int n = 0;
      const uint16_t masks[] = {XCB_CONFIG_WINDOW_X,          XCB_CONFIG_WINDOW_Y,       XCB_CONFIG_WINDOW_WIDTH,
                                XCB_CONFIG_WINDOW_HEIGHT,     XCB_CONFIG_WINDOW_BORDER_WIDTH,
                                XCB_CONFIG_WINDOW_SIBLING,    XCB_CONFIG_WINDOW_STACK_MODE};
      const uint32_t given[] = {uint32_t(e->x),     uint32_t(e->y),  e->width,    e->height,
                                e->border_width,    e->sibling,      e->stack_mode};
      for (int i = 0; i < 7; ++i)
        if (e->value_mask & masks[i])
          values[n++] = given[i];
      xcb_configure_window(c, e->window, e->value_mask, values);
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto *e = reinterpret_cast<xcb_client_message_event_t *>(event);
      if (e->type == request) {
        std::printf("request 0x%x\n", e->window);
        std::fflush(stdout);
        if (announced)
          SetExtents(c, e->window, extentsAtom, *announced);
      }
      break;
    }
    default:
      break;
    }
    std::free(event);
    xcb_flush(c);
  }
  return 0;
}
