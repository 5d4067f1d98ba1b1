/*
 * Starts an X server as a child process, learns its display number through a pipe and keeps one
 * Xlib connection to it for finding windows, reading their pixels and sending the close message.
 * The constructor needs that order, and throws where a step fails; start_virtual_display turns the
 * exception into null and a reason. The window methods share the connection, so none may be called
 * after kill(). xdotool runs as a process of its own and gets the display by name.
 */
#include "support/virtual_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace trelk::testing {

namespace {

constexpr const char* kServer = "Xvfb";
constexpr int kStartMs = 30000;  // a loaded machine may take long to start it

// The display number the server writes to the pipe once it listens.
std::string read_display_number(int fd) {
  // The limit holds for each byte awaited, not for the whole number. A server that ends early
  // closes its end of the pipe, so read gives 0 and the text stays empty.
  std::string number;
  pollfd waiting{fd, POLLIN, 0};
  char c = 0;
  while (::poll(&waiting, 1, kStartMs) == 1 && ::read(fd, &c, 1) == 1 && c != '\n') number.push_back(c);
  return number;
}

bool is_viewable(Display* x, Window w) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(x, w, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Looks only at direct children of the root, where top-level windows are unless a window manager
// has put them into frames.
std::optional<Window> window_titled(Display* x, const std::string& title) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(x, children[i], &name) != 0 && name) {
      if (title == name && is_viewable(x, children[i])) found = children[i];
      // Xlib allocated the name, so it is freed whether it matched or not.
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// A window that went away between two requests is an answer, not a reason to end the test.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// ":N+test" with TRELK_TEST_DISPLAY=N; nothing when it is not set.
std::optional<std::string> fixed_display(int test) {
  const char* base = std::getenv("TRELK_TEST_DISPLAY");
  if (base == nullptr) return std::nullopt;
  char* end = nullptr;
  const long number = std::strtol(base, &end, 10);
  // strtol alone would take an empty text as 0 and "7x" as 7.
  if (*base == '\0' || *end != '\0' || number < 0) {
    throw std::runtime_error(std::string("TRELK_TEST_DISPLAY=") + base + " is not a display number");
  }
  // With a base of 90, test 3 gets ":93".
  return ":" + std::to_string(number + test);
}

std::vector<std::string> server_args(int fd, const std::optional<std::string>& display) {
  // The depth of 24 gives the pixel layout that picture() takes apart.
  std::vector<std::string> args{"-displayfd", std::to_string(fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
  if (display) args.insert(args.begin(), *display);
  return args;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int test) {
  const std::optional<std::string> display = fixed_display(test);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  server_.emplace(kServer, "/", server_args(pipe_fds[1], display));
  ::close(pipe_fds[1]);
  // This process has closed its copy of the write end by now. Were it still open, a server that
  // died would cause no end of file and the read would last the full limit.
  const std::string number = read_display_number(pipe_fds[0]);
  ::close(pipe_fds[0]);
  if (number.empty()) {
    throw std::runtime_error(
        std::string(kServer) + " did not come up" +
        (display ? " on " + *display + " (is it installed, and that display free?)" : " (is it installed?)"));
  }
  name_ = ":" + number;
  x_ = XOpenDisplay(name_.c_str());
  if (!x_) throw std::runtime_error("cannot connect to the virtual display " + name_);
  // Xlib's default handler ends the process on an error. The handler counts for the whole process,
  // not just this connection.
  XSetErrorHandler(ignore_error);
}

bool VirtualDisplay::number_fixed() { return std::getenv("TRELK_TEST_DISPLAY") != nullptr; }

// The body runs before the members go, so the connection is closed while the server still lives.
VirtualDisplay::~VirtualDisplay() {
  if (x_) XCloseDisplay(x_);
}

// Looks every 50 ms. A limit of zero returns nothing without a single look.
std::optional<unsigned long> VirtualDisplay::find_window(const std::string& title, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (const auto w = window_titled(x_, title)) return *w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

WindowPicture VirtualDisplay::picture(unsigned long window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x_, window, &attributes) == 0) return {};
  WindowPicture picture{attributes.width, attributes.height, {}};
  // XDestroyImage is a macro, so it needs a wrapper to serve as a deleter.
  struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
  };
  std::unique_ptr<XImage, ImageDeleter> image(XGetImage(x_, window, 0, 0, static_cast<unsigned>(picture.width),
                                                        static_cast<unsigned>(picture.height), AllPlanes, ZPixmap));
  // The window may have gone or been unmapped since its attributes were read; XGetImage then gives
  // null.
  if (!image) return {};
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // A pixel of 0x12AB34 becomes the bytes 0x12, 0xAB, 0x34.
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      picture.rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
      picture.rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
      picture.rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
  }
  return picture;
}

void VirtualDisplay::ask_to_close(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, window, False, NoEventMask, &event);
  // XSendEvent only queues the request and no reply is awaited, so without the flush it could stay
  // in the buffer.
  XFlush(x_);
}

// The connection goes first: closing it after the server has died would raise an Xlib I/O error,
// which by default ends the process. A second call finds nothing left to do.
void VirtualDisplay::kill() {
  if (x_) XCloseDisplay(x_);
  x_ = nullptr;
  server_.reset();
}

std::unique_ptr<VirtualDisplay> start_virtual_display(int test, std::string& why_not) {
  try {
    return std::make_unique<VirtualDisplay>(test);
  } catch (const std::runtime_error& e) {
    why_not = e.what();
    return nullptr;
  }
}

int xdotool(const VirtualDisplay& display, const std::vector<std::string>& args) {
  ChildProcess tool("xdotool", "/", args, {"DISPLAY=" + display.name()});
  // A tool still running after 30 seconds counts as hung and gives -1.
  return tool.wait_for(std::chrono::seconds(30)).value_or(-1);
}

}  // namespace trelk::testing
