#include "platform/ui/FrameExtents.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

namespace ui::detail {

namespace {

// The window manager answers within a few milliseconds; a busy one gets this long.
constexpr auto kAnswerWait = std::chrono::milliseconds(300);

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of `property` on `window`; empty when it is not set.
Reply<xcb_get_property_reply_t> Cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                          uint32_t count) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, count), nullptr));
  if (reply && reply->format != 32) reply.reset();
  return reply;
}

// Whether the window manager lists `request` among the requests it serves.
bool Serves(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
  const Reply<xcb_get_property_reply_t> list = Cardinals(c, root, Atom(c, "_NET_SUPPORTED"), 4096);
  if (!list) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
  const int n = xcb_get_property_value_length(list.get()) / 4;
  for (int i = 0; i < n; ++i)
    if (atoms[i] == request) return true;
  return false;
}

// The question, once put: the stand-in window that it is about, until the answer is read.
struct Question {
  bool asked = false;
  xcb_connection_t* connection = nullptr;
  xcb_window_t standIn = XCB_WINDOW_NONE;
  xcb_atom_t extents = XCB_ATOM_NONE;
  bool answered = false;
  uint32_t pixels[4] = {};  // left, right, top, bottom, in the X server's pixels
};

Question& TheQuestion() {
  static Question question;
  return question;
}

// Reads the answer, waiting up to kAnswerWait for it, and takes the stand-in window away.
void ReadAnswer(Question& q) {
  const auto end = std::chrono::steady_clock::now() + kAnswerWait;
  while (std::chrono::steady_clock::now() < end) {
    const Reply<xcb_get_property_reply_t> answer = Cardinals(q.connection, q.standIn, q.extents, 4);
    if (answer && xcb_get_property_value_length(answer.get()) == 16) {
      std::memcpy(q.pixels, xcb_get_property_value(answer.get()), sizeof q.pixels);
      q.answered = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  xcb_destroy_window(q.connection, q.standIn);
  xcb_flush(q.connection);
  q.standIn = XCB_WINDOW_NONE;
}

}  // namespace

void AskFrameExtents() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  // A question put on the connection of an earlier application object is not read.
  Question& q = TheQuestion();
  if (q.asked && q.connection == c) return;
  q = Question{};
  q.asked = true;
  q.connection = c;
  if (!c) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !Serves(c, screen->root, request)) return;

  // The question is asked for a stand-in window of the same kind, never mapped: an answer
  // on the form's own window would make Qt place it by a frame it has not got yet.
  q.extents = extents;
  q.standIn = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, q.standIn, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = q.standIn;
  message.type = request;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
}

QMargins RequestFrameExtents(QWidget* window) {
  AskFrameExtents();
  Question& q = TheQuestion();
  if (q.standIn != XCB_WINDOW_NONE) ReadAnswer(q);
  if (!q.answered) return {};
  // Left, right, top, bottom, rounded to the framework's units as the framework rounds the
  // frame that it learns itself.
  const qreal ratio = window->devicePixelRatioF();
  auto dip = [ratio](uint32_t px) { return qRound(px / ratio); };
  return QMargins(dip(q.pixels[0]), dip(q.pixels[2]), dip(q.pixels[1]), dip(q.pixels[3]));
}

}  // namespace ui::detail
