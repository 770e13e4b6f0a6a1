/*
 * Shows the composed control in an SDL window and feeds that window's mouse and keys back to it.
 * Show::Poll is one turn: it matches the menu windows to the control's open popup menus, hands on
 * the waiting events, then composes into cairo images and uploads them as textures. It draws only
 * when DisplayChangeCount differs from the count kept in Impl, which SyncMenus resets to force a
 * redraw. RunWhile alternates such turns with PumpMessages.
 */
#include "host/Show.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "host/Host.h"
#include "platform/Compose.h"
#include "platform/MenuTrack.h"
#include "platform/Surface.h"
#include "platform/Window.h"

// An open popup menu of the control in a window of its own, over the
// desktop where the system would put it: never cut by the control's window.
struct MenuWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  cairo_surface_t* image = nullptr;
  // The texture belongs to the renderer and the renderer to the window, so they go in reverse
  // order of creation. A failed creation leaves its handle and the later SDL ones null, hence the
  // tests.
  ~MenuWindow() {
    if (image) cairo_surface_destroy(image);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

struct Show::Impl {
  std::map<HWND, std::unique_ptr<MenuWindow>> menus;
  Host* host = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  cairo_surface_t* image = nullptr;
  // The change count last drawn. All bits set stands for "nothing drawn yet", so the first Poll
  // draws.
  std::uint64_t shown = ~std::uint64_t{0};
  bool open = true;
};

namespace {

// The keys the control listens for, as virtual-key codes.
int VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_RETURN:
      return 0x0D;
    case SDLK_LEFT:
      return 0x25;
    case SDLK_UP:
      return 0x26;
    case SDLK_RIGHT:
      return 0x27;
    case SDLK_DOWN:
      return 0x28;
    default:
      // The virtual-key codes of letters are their uppercase ASCII codes: SDLK_c gives 'A' + 2,
      // 0x43. Zero marks a key that is not handed on.
      return key >= SDLK_a && key <= SDLK_z ? 'A' + (key - SDLK_a) : 0;
  }
}

// Leaves *out untouched when it returns false, so the caller may read it only after true.
bool Button(Uint8 sdl, MouseButton* out) {
  if (sdl == SDL_BUTTON_LEFT) *out = MouseButton::Left;
  else if (sdl == SDL_BUTTON_RIGHT) *out = MouseButton::Right;
  else if (sdl == SDL_BUTTON_MIDDLE) *out = MouseButton::Middle;
  else return false;
  return true;
}

void Present(SDL_Renderer* renderer, SDL_Texture* texture, cairo_surface_t* image) {
  SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(image), cairo_image_surface_get_stride(image));
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

std::unique_ptr<MenuWindow> OpenMenuWindow(HWND menu, SDL_Window* over, HWND root) {
  RECT control{};
  GetWindowRect(root, &control);
  int x = 0, y = 0;
  SDL_GetWindowPosition(over, &x, &y);
  SDL_Rect bounds{};
  SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(over), &bounds);
  // The second argument is how far the SDL window lies from the control's own screen position: a
  // window at 500,300 and a control at 100,50 give 400,250. SDL's width and height become the
  // right and bottom edges a RECT holds.
  const RECT at = PlaceMenuOnDisplay(menu, POINT{x - control.left, y - control.top},
                                     RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
  const int w = at.right - at.left, h = at.bottom - at.top;
  auto m = std::make_unique<MenuWindow>();
  m->window = SDL_CreateWindow(
      "kxhost menu", at.left, at.top, w, h,
      SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  // Each step needs the one before it. After a failure the entry still goes into the map without a
  // texture: Poll skips drawing it, and SyncMenus does not try again on each turn.
  if (m->window) m->renderer = SDL_CreateRenderer(m->window, -1, 0);
  if (m->renderer)
    m->texture = SDL_CreateTexture(m->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  m->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  return m;
}

}  // namespace

bool Show::Open(Host& host, int width, int height, std::string* error) {
  // Without a desktop SDL would fall back to a driver with nothing to see.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    *error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  // Set only once SDL_Init has succeeded, so the destructor calls SDL_Quit only then. It also
  // frees what was made when a later step here fails.
  m_impl = new Impl;
  m_impl->host = &host;
  m_impl->window = SDL_CreateWindow("kxhost", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (m_impl->window) m_impl->renderer = SDL_CreateRenderer(m_impl->window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!m_impl->renderer) {
    *error = SDL_GetError();
    return false;
  }
  // The composed image is xRGB words: SDL's RGB888.
  m_impl->texture =
      SDL_CreateTexture(m_impl->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  m_impl->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  return m_impl->texture != nullptr;
}

Show::~Show() {
  if (!m_impl) return;
  // The menu windows' destructors call SDL, so they must run before SDL_Quit.
  m_impl->menus.clear();
  if (m_impl->image) cairo_surface_destroy(m_impl->image);
  if (m_impl->texture) SDL_DestroyTexture(m_impl->texture);
  if (m_impl->renderer) SDL_DestroyRenderer(m_impl->renderer);
  if (m_impl->window) SDL_DestroyWindow(m_impl->window);
  SDL_Quit();
  delete m_impl;
}

bool Show::Poll() {
  if (!m_impl || !m_impl->open) return false;
  HWND root = m_impl->host->ControlWindow();
  // Run before the events are read, so that input finds a window for each open menu and none for a
  // closed one.
  SyncMenus();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    MouseButton b;
    // The mouse over a menu's own window goes to that menu.
    const Uint32 id = e.type == SDL_MOUSEMOTION                                      ? e.motion.windowID
                      : e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ? e.button.windowID
                                                                                     : 0;
    // Events without a mouse window have id 0 and stay with the control's root window.
    HWND target = root;
    for (auto& [hwnd, m] : m_impl->menus)
      if (id && m->window && SDL_GetWindowID(m->window) == id) target = hwnd;
    switch (e.type) {
      case SDL_QUIT:
        m_impl->open = false;
        return false;
      case SDL_MOUSEMOTION:
        InjectMouseMove(target, POINT{e.motion.x, e.motion.y});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (Button(e.button.button, &b))
          InjectMouseButton(target, b, e.type == SDL_MOUSEBUTTONDOWN, POINT{e.button.x, e.button.y},
                            static_cast<std::uint32_t>(e.button.timestamp));
        break;
      case SDL_MOUSEWHEEL: {
        int x, y;
        SDL_GetMouseState(&x, &y);
        // One notch is WHEEL_DELTA, 120: a wheel.y of -2 gives -240.
        InjectMouseWheel(root, POINT{x, y}, static_cast<short>(e.wheel.y * WHEEL_DELTA));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A key with code 0 is dropped. Others are injected first and then sent to the root window
        // as a message, with a repeat count of 1.
        if (int vk = VirtualKey(e.key.keysym.sym)) {
          InjectKey(static_cast<WPARAM>(vk), e.type == SDL_KEYUP);
          SendMessageW(root, e.type == SDL_KEYUP ? WM_KEYUP : WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
        }
        break;
      default:
        break;
    }
  }
  const std::uint64_t changes = DisplayChangeCount();
  if (changes != m_impl->shown) {
    // Stored before SyncMenus, which may reset it: a menu opened or closed by the events above
    // then causes one more redraw on the next turn.
    m_impl->shown = changes;
    SyncMenus();
    for (auto& [hwnd, m] : m_impl->menus)
      if (m->texture) {
        ComposeWindowInto(hwnd, m->image);
        Present(m->renderer, m->texture, m->image);
      }
    ComposeWindowInto(root, m_impl->image);
    Present(m_impl->renderer, m_impl->texture, m_impl->image);  // waits for the display's refresh
  } else {
    // With a null event SDL leaves what arrives in the queue for the next Poll. The wait ends
    // after 16 ms at the latest, so an idle loop neither spins nor holds up the control's messages
    // for long.
    SDL_WaitEventTimeout(nullptr, 16);
  }
  return true;
}

void Show::SyncMenus() {
  const std::vector<HWND> open = OpenMenuWindows();
  bool changed = false;
  for (auto it = m_impl->menus.begin(); it != m_impl->menus.end();)
    if (std::find(open.begin(), open.end(), it->first) == open.end()) {
      // Erasing destroys the MenuWindow and so closes its window; the returned iterator is the
      // next valid one.
      it = m_impl->menus.erase(it);
      changed = true;
    } else {
      ++it;
    }
  for (HWND menu : open)
    if (!m_impl->menus.count(menu)) {
      m_impl->menus[menu] = OpenMenuWindow(menu, m_impl->window, m_impl->host->ControlWindow());
      changed = true;
    }
  if (changed) m_impl->shown = ~std::uint64_t{0};  // drawn anew
}

// The condition is asked before each turn, so when it is false at the start nothing is polled or
// pumped. Once Poll returns false the loop ends without another PumpMessages.
void Show::RunWhile(const std::function<bool()>& keepGoing) {
  while (keepGoing() && Poll()) PumpMessages();
}
