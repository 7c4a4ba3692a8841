// A window manager that says it answers _NET_REQUEST_FRAME_EXTENTS and never does: it maps
// and configures windows as asked, frames none, and prints a line for every frame request
// it gets ("request WINDOW"), so a test can count how often a program asks and waits.
//   usage: MuteWm   (on $DISPLAY, until it is ended)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <xcb/xcb.h>

namespace {
xcb_atom_t Atom(xcb_connection_t *AConnection, const char *AName) {
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
      AConnection, xcb_intern_atom(AConnection, 0, uint16_t(std::strlen(AName)), AName), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}
} // namespace

int main() {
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
  const xcb_atom_t supported[] = {request, Atom(c, "_NET_FRAME_EXTENTS")};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 2, supported);
  xcb_flush(c);
  std::signal(SIGTERM, [](int) { std::_Exit(0); });

  while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
    switch (event->response_type & ~0x80) {
    case XCB_MAP_REQUEST:
      xcb_map_window(c, reinterpret_cast<xcb_map_request_event_t *>(event)->window);
      break;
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
