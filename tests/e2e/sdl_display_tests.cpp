// The SDL backend on a real X server (run by with_display.sh under a private Xvfb and openbox):
// windows and the messages their calls send, SDL events turned into window messages, display
// modes, the GL context, the cursor. All tests share one process; each cleans up after itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drops.h"
#include "platform/win32.h"
#include "resources/icon.h"

// X11's headers define macros (None, Status, ...) that clash with other headers: they go last.
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// One call of the window procedure, with its arguments as they came.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because the window procedure is a plain function without access to the fixture. Tests
// clear it just before the step they examine, so that earlier messages cannot satisfy a check.
std::vector<Received> received;

// Records first, then answers 0 for nearly everything, so a WM_CLOSE leaves the window standing.
// The two system messages go on to the default procedure, since that is what turns Alt+F4 into a
// close command and the command into WM_CLOSE.
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({window, message, wParam, lParam});
    if (message == WM_SYSKEYDOWN || message == WM_SYSCOMMAND)
        return DefWindowProcA(window, message, wParam, lParam);
    return 0;
}

// The wParam of WM_SIZE for a window that is neither minimised nor maximised.
const WPARAM sizeRestored = 0;
const UINT wmDestroy = 0x0002;

// Packs a client size as WM_SIZE carries it, width in the low word and height in the high word:
// 640 x 480 gives 0x01E00280.
LPARAM sizeParam(int width, int height) { return (height << 16) | width; }

// A request for a double-buffered window format with the given colour depth and a 16-bit depth
// buffer; 40 is the size of the Win32 structure.
PIXELFORMATDESCRIPTOR descriptor(int colourBits) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.cColorBits = static_cast<BYTE>(colourBits);
    pfd.cDepthBits = 16;
    return pfd;
}

// A registered class and one window of it, torn down at the end of the test.
class WindowTest : public ::testing::Test {
protected:
    // Every test starts with an empty record and a freshly registered class. Resource 103 is named
    // only as the small icon, and it is the one the icon test later expects on the window.
    void SetUp() override {
        received.clear();
        instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = 48;
        windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
        windowClass.lpfnWndProc = recordingProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
        windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(103));
        windowClass.lpszClassName = "OpenGL";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }
    // The order matters: the context goes before its window, and the window before its class,
    // because a class with a living window cannot be unregistered. Tests that destroy something
    // themselves set the field to null, so nothing is torn down twice.
    void TearDown() override {
        if (context != nullptr) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        if (window != nullptr) DestroyWindow(window);
        EXPECT_TRUE(UnregisterClassA("OpenGL", instance));
        // Gives the desktop its own mode back in case a test ended in full screen.
        ChangeDisplaySettingsA(nullptr, 0);
        MSG msg;
        // Leftover messages are thrown away undispatched; the next test runs in the same process
        // and would otherwise find them in its queue.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A shown window with a current GL context.
    void open(DWORD style, int width, int height) {
        // The styles are the caller's, with the two clipping flags that OpenGL windows on Win32
        // ask for added.
        window = CreateWindowExA(WS_EX_APPWINDOW, "OpenGL", "Vertiko",
                                 style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, width, height,
                                 nullptr, nullptr, instance, nullptr);
        ASSERT_NE(window, nullptr);
        dc = GetDC(window);
        ASSERT_NE(dc, nullptr);
        // The format has to be set before the context is created: without one, wglCreateContext
        // gives null.
        PIXELFORMATDESCRIPTOR pfd = descriptor(16);
        int format = ChoosePixelFormat(dc, &pfd);
        ASSERT_NE(format, 0);
        ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
        context = wglCreateContext(dc);
        ASSERT_NE(context, nullptr);
        // Making the context current also makes this the window that SDL_GL_GetCurrentWindow
        // returns, on which sdlWindowId and many tests rely.
        ASSERT_TRUE(wglMakeCurrent(dc, context));
        ShowWindow(window, SW_SHOW);
    }
    // open, then waits until the window has the keyboard focus and the pointer is over it.
    void openFocused() {
        open(WS_OVERLAPPEDWINDOW, 320, 240);
        SDL_Window* shown = SDL_GL_GetCurrentWindow();
        // The middle of the 320 x 240 client area, so that real mouse buttons pressed later land
        // in this window.
        SDL_WarpMouseInWindow(shown, 160, 120);
        // The window manager grants the focus in its own time; 300 rounds of 10 ms allow it about
        // three seconds, with messages pumped meanwhile.
        for (int i = 0; i < 300 && SDL_GetKeyboardFocus() != shown; ++i) {
            drain();
            SDL_Delay(10);
        }
        ASSERT_EQ(SDL_GetKeyboardFocus(), shown);
        drain();
    }
    // Tears down the context and the window, as the viewer's F1 does.
    void closeWindow() {
        // The context is released before it is deleted, and both fields are cleared so that
        // TearDown skips them. The last drain delivers what the destruction left in the queue.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        context = nullptr;
        DestroyWindow(window);
        window = nullptr;
        drain();
    }
    // The SDL window behind the test's window: the one that has the input.
    Uint32 sdlWindowId() {
        // Works only while the test's context is current; without one it gives 0, which is no
        // window's ID. A test that needs the ID of a window after closing it must fetch it
        // beforehand.
        SDL_Window* shown = SDL_GL_GetCurrentWindow();
        return shown != nullptr ? SDL_GetWindowID(shown) : 0;
    }
    // Every message PeekMessageA hands out now, dispatched.
    std::vector<MSG> drain() {
        // Gives two views of the same messages: the returned list shows what came out of the
        // queue, in order, and dispatching fills the record of the window procedure. WM_QUIT
        // belongs to no window, so it is returned but not dispatched.
        std::vector<MSG> taken;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back(msg);
            if (msg.message != WM_QUIT) DispatchMessageA(&msg);
        }
        return taken;
    }
    // Puts a made-up key event into SDL's queue, where the next PeekMessageA finds it. No real key
    // moves, so the X server's key state stays as it is.
    void pushKey(Uint32 type, SDL_Keycode key, SDL_Scancode position, Uint16 modifiers,
                 int repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = sdlWindowId();
        // The state has to agree with the event type, as it does in events SDL makes itself.
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = static_cast<Uint8>(repeat);
        event.key.keysym.sym = key;
        event.key.keysym.scancode = position;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
    // Announces a change of the window without making it: the real window keeps its focus, size
    // and mapping, and only the translation into messages is tested.
    void pushWindowEvent(Uint8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = sdlWindowId();
        event.window.event = kind;
        SDL_PushEvent(&event);
    }
    // Only the messages of these kinds: the window manager's own events (focus, mapping) come
    // when they come.
    static std::vector<MSG> only(const std::vector<MSG>& taken, std::vector<UINT> kinds) {
        // Keeps the order of the queue, so results can be compared by index. A kind listed twice
        // would give its messages twice.
        std::vector<MSG> kept;
        for (const MSG& msg : taken)
            for (UINT kind : kinds)
                if (msg.message == kind) kept.push_back(msg);
        return kept;
    }
    // Matches all three values and the current window, so a message recorded for an earlier window
    // does not count.
    bool receivedMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
        for (const Received& r : received)
            if (r.window == window && r.message == message && r.wParam == wParam &&
                r.lParam == lParam)
                return true;
        return false;
    }

    // Null as long as the test has not made the object; TearDown decides by the window and context
    // fields what is left to release.
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

// Follows one window from creation to destruction, checking the messages sent directly by each
// call; no message is pumped in between.
TEST_F(WindowTest, CreationAndShowingSendSizeAndActivation) {
    window = CreateWindowExA(WS_EX_APPWINDOW, "OpenGL", "Vertiko", WS_OVERLAPPEDWINDOW, 0, 0,
                             640, 480, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(received.size(), 1u) << "creation sends WM_SIZE";
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_SIZE));
    // The size asked for is expected back as the client size, although the style has a frame and a
    // caption.
    EXPECT_EQ(received[0].lParam, sizeParam(640, 480));
    // Creation alone gives no focus; that comes with ShowWindow below.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(UnregisterClassA("OpenGL", instance)) << "a window of the class exists";

    dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd = descriptor(16);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    received.clear();
    ShowWindow(window, SW_SHOW);
    // At least one, because showing may bring further messages; just the first is fixed as the
    // activation.
    ASSERT_GE(received.size(), 1u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(WA_ACTIVE));
    EXPECT_EQ(GetFocus(), window);

    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);

    received.clear();
    ASSERT_TRUE(DestroyWindow(window));
    // Exactly two and in this order: the window is deactivated while it still exists, then told of
    // its destruction.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(WA_INACTIVE));
    EXPECT_EQ(received[1].message, wmDestroy);
    EXPECT_EQ(GetFocus(), nullptr);
    // The handle is kept up to here on purpose, to show that a stale one is refused by
    // DestroyWindow and GetDC alike.
    EXPECT_FALSE(DestroyWindow(window)) << "already destroyed";
    EXPECT_EQ(GetDC(window), nullptr);
    // Otherwise TearDown would try to destroy the window again.
    window = nullptr;
}

// SetUp has already registered "OpenGL", so the lower-case name has to collide with it. TearDown
// then still unregisters the first registration, which the failed one must not have disturbed.
TEST_F(WindowTest, RegisteringTheClassTwiceFails) {
    WNDCLASSEXA again{};
    again.lpfnWndProc = recordingProc;
    again.hInstance = instance;
    again.lpszClassName = "opengl";  // class names ignore case
    EXPECT_EQ(RegisterClassExA(&again), 0);
    EXPECT_FALSE(UnregisterClassA("Other", instance));
}

// Walks the context through its states: refused without a pixel format, created but not current,
// current, released, deleted.
TEST_F(WindowTest, GlContextIsMadeCurrentOnlyByMakeCurrent) {
    window = CreateWindowExA(0, "OpenGL", "Vertiko", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr,
                             nullptr, instance, nullptr);
    dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd = descriptor(24);
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format yet";
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    // SDL makes a new context current by itself whereas Win32 does not, so the creating call has
    // to undo that.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // The descriptor asks for 16 bits; a driver may give more, so this is a lower bound.
    EXPECT_GE(depthBits, 16);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_TRUE(doubleBuffered);

    // Clearing to red and reading one pixel back shows that drawing reaches the window's buffer,
    // not just that the calls succeed. Point (10, 10) lies inside the 64 x 48 client area.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[3] = {};
    glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_TRUE(SwapBuffers(dc));

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_FALSE(wglDeleteContext(context)) << "already deleted";
    // Keeps TearDown from deleting the context once more; the window is left for it to destroy.
    context = nullptr;
    EXPECT_EQ(ReleaseDC(window, dc), 1);
}

// Five key events go in and four messages come out, since the semicolon has no virtual-key code
// here and is dropped.
TEST_F(WindowTest, KeysBecomeKeyMessagesOfTheWindow) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    received.clear();
    pushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, KMOD_NONE);
    pushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, KMOD_NONE, 1);
    pushKey(SDL_KEYUP, SDLK_p, SDL_SCANCODE_P, KMOD_NONE);
    // F10 is a system key even without Alt, as on Windows, so it gives WM_SYSKEYDOWN.
    pushKey(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE);
    pushKey(SDL_KEYDOWN, SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE);  // no code
    std::vector<MSG> taken =
        only(drain(), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>('P'));
    EXPECT_EQ(taken[0].hwnd, window);
    EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_KEYDOWN)) << "a repeat is a key-down";
    EXPECT_EQ(taken[2].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(taken[3].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(taken[3].wParam, static_cast<WPARAM>(VK_F10));
    // The lParam of a release: bit 31 for the key going up, bit 30 for having been down before,
    // and a repeat count of 1 in the low word.
    EXPECT_TRUE(receivedMessage(WM_KEYUP, 'P', static_cast<LPARAM>(0xC0000001u)))
        << "dispatched to the window procedure";
}

// Presses and releases of three buttons have to arrive in the order pushed; the seventh event,
// from a side button, must leave no trace.
TEST_F(WindowTest, MouseButtonsBecomeButtonMessagesWithTheirPoint) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    const struct {
        Uint32 type;
        Uint8 button;
    } presses[] = {{SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT},  {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT},
                   {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT}, {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT},
                   {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE}, {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE},
                   {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1}};
    for (const auto& press : presses) {
        SDL_Event event{};
        event.type = press.type;
        event.button.windowID = sdlWindowId();
        event.button.button = press.button;
        event.button.state = press.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = 30;
        event.button.y = 40;
        SDL_PushEvent(&event);
    }
    std::vector<MSG> taken = only(drain(), {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                            WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP});
    const UINT expected[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                             WM_MBUTTONDOWN, WM_MBUTTONUP};
    ASSERT_EQ(taken.size(), 6u) << "a side button is not passed on";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(taken[i].message, expected[i]);
        EXPECT_EQ(taken[i].hwnd, window);
        // The client point with y in the high word: (30, 40) gives 0x0028001E.
        EXPECT_EQ(taken[i].lParam, (40 << 16) | 30);
    }
}

// Motion gives WM_MOUSEMOVE at the client point; the wheel WM_MOUSEWHEEL with WHEEL_DELTA a
// notch in wParam's high word, positive away from the user, negative toward.
TEST_F(WindowTest, MotionAndTheWheelBecomeMouseMessages) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = sdlWindowId();
    motion.motion.x = 70;
    motion.motion.y = 90;
    SDL_PushEvent(&motion);
    // One notch away from the user, then two toward in a single event. The second must stay one
    // message, with -240 in its high word, since WHEEL_DELTA is 120.
    for (int notches : {1, -2}) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = sdlWindowId();
        wheel.wheel.y = notches;
        // Normal direction means that y is not reversed, as it would be under natural scrolling.
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&wheel);
    }
    std::vector<MSG> taken = only(drain(), {WM_MOUSEMOVE, WM_MOUSEWHEEL});
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(taken[0].lParam, (90 << 16) | 70);
    EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_MOUSEWHEEL));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[1].wParam), WHEEL_DELTA);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[2].wParam), -2 * WHEEL_DELTA);
}

// The focus events are made up, so the X server's focus stays put; GetFocus has to follow the
// translated events, not ask the server.
TEST_F(WindowTest, LosingTheFocusDeactivatesAndClearsGetFocus) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    // The window manager's own focus change comes first, so that it cannot follow ours.
    SDL_Window* shown = SDL_GL_GetCurrentWindow();
    for (int i = 0; i < 300 && SDL_GetKeyboardFocus() != shown; ++i) {
        drain();
        SDL_Delay(10);
    }
    ASSERT_EQ(SDL_GetKeyboardFocus(), shown);
    drain();
    ASSERT_EQ(GetFocus(), window);
    received.clear();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    drain();
    EXPECT_TRUE(receivedMessage(WM_ACTIVATE, WA_INACTIVE, 0));
    EXPECT_EQ(GetFocus(), nullptr);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    drain();
    EXPECT_TRUE(receivedMessage(WM_ACTIVATE, WA_ACTIVE, 0));
    EXPECT_EQ(GetFocus(), window);
}

// One key press runs through the whole chain: the system key-down reaches recordingProc, the
// default procedure makes SC_CLOSE of it, and a second pass through the default procedure makes
// WM_CLOSE.
TEST_F(WindowTest, AltF4ClosesThroughTheSystemCommand) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    received.clear();
    pushKey(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
    drain();
    EXPECT_TRUE(receivedMessage(WM_SYSCOMMAND, SC_CLOSE, 0));
    EXPECT_TRUE(receivedMessage(WM_CLOSE, 0, 0));
}

// SDL_QUIT names no window at all, yet its WM_CLOSE must be addressed to the open one, just like
// that of the window's own close event.
TEST_F(WindowTest, QuitRequestAndCloseBecomeWmClose) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    received.clear();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    std::vector<MSG> taken = only(drain(), {WM_CLOSE});
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].hwnd, window);
    EXPECT_EQ(taken[1].hwnd, window);
}

TEST_F(WindowTest, MinimisingAndRestoring) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    received.clear();
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    drain();
    // The high word of WM_ACTIVATE's wParam tells that the window is minimised: inactive and
    // minimised gives 0x00010000.
    EXPECT_TRUE(receivedMessage(WM_ACTIVATE, WA_INACTIVE | (1u << 16), 0));
    EXPECT_TRUE(receivedMessage(WM_SIZE, SIZE_MINIMIZED, 0));
    received.clear();
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    drain();
    EXPECT_TRUE(receivedMessage(WM_ACTIVATE, WA_ACTIVE, 0));
    // The restored size comes with the message, 320 x 240 as 0x00F00140, whereas the minimised one
    // carried 0.
    EXPECT_TRUE(receivedMessage(WM_SIZE, sizeRestored, sizeParam(320, 240)));
}

// A drop event for the window, as SDL makes it: the name (if any) in SDL's own memory, which
// the receiver frees.
void pushDrop(Uint32 type, Uint32 sdlWindowId, const char* name = nullptr) {
    SDL_Event event{};
    event.type = type;
    event.drop.windowID = sdlWindowId;
    // Begin and complete events carry no name, so the pointer stays null for them.
    event.drop.file = name != nullptr ? SDL_strdup(name) : nullptr;
    if (SDL_PushEvent(&event) != 1) SDL_free(event.drop.file);  // refused: still ours
}

// The names behind a drop handle, read as the window procedure reads them.
std::vector<std::string> namesOf(HDROP drop) {
    std::vector<std::string> names;
    // The index 0xFFFFFFFF asks for the number of names instead of a name.
    UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Without a buffer the call gives the length without the terminator. For "/data/folder"
        // that is 12, so 13 bytes are reserved, and the second call's result trims the string back
        // to 12.
        std::string name(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
        name.resize(DragQueryFileA(drop, i, &name[0], UINT(name.size())));
        names.push_back(name);
    }
    return names;
}

TEST_F(WindowTest, ACompletedDropBecomesOneDropFilesMessageWithEveryName) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    DragAcceptFiles(window, TRUE);
    drain();
    // A space, a UTF-8 name, bytes that are not valid UTF-8 and a name without an extension: all
    // have to come through byte for byte.
    const std::vector<std::string> names = {"/home/user/my models/car one.3ds",
                                            "/srv/caf\xC3\xA9/\xE8\xED\xF9.3DS", "/data/folder"};
    pushDrop(SDL_DROPBEGIN, sdlWindowId());
    for (const std::string& name : names) pushDrop(SDL_DROPFILE, sdlWindowId(), name.c_str());
    // SDL reports each file separately; they are gathered until the completing event, or the
    // viewer would see several drops in place of one.
    EXPECT_TRUE(only(drain(), {WM_DROPFILES}).empty()) << "nothing before the drop is complete";

    pushDrop(SDL_DROPCOMPLETE, sdlWindowId());
    std::vector<MSG> drops = only(drain(), {WM_DROPFILES});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].hwnd, window);
    // The message's wParam is the drop handle. It stays valid until DragFinish, which the receiver
    // must call.
    HDROP drop = reinterpret_cast<HDROP>(drops[0].wParam);
    EXPECT_EQ(namesOf(drop), names);
    DragFinish(drop);
    // The count of open handles shows that finishing released this one.
    EXPECT_EQ(platform::openDropCount(), 0u);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "a finished drop is gone";

    pushDrop(SDL_DROPBEGIN, sdlWindowId());
    pushDrop(SDL_DROPFILE, sdlWindowId(), "/second drop.3ds");
    pushDrop(SDL_DROPCOMPLETE, sdlWindowId());
    drops = only(drain(), {WM_DROPFILES});
    ASSERT_EQ(drops.size(), 1u);
    drop = reinterpret_cast<HDROP>(drops[0].wParam);
    EXPECT_EQ(namesOf(drop), std::vector<std::string>{"/second drop.3ds"})
        << "a new drop starts empty";
    DragFinish(drop);
}

TEST_F(WindowTest, DropsReachOnlyAWindowThatAcceptsFiles) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    // SDL's event states belong to the whole process, so this also checks that an accepting window
    // of an earlier test leaves nothing switched on.
    EXPECT_EQ(SDL_EventState(SDL_DROPFILE, SDL_QUERY), SDL_DISABLE) << "before DragAcceptFiles";
    DragAcceptFiles(window, TRUE);
    EXPECT_EQ(SDL_EventState(SDL_DROPFILE, SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_EventState(SDL_DROPBEGIN, SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_EventState(SDL_DROPCOMPLETE, SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_EventState(SDL_DROPTEXT, SDL_QUERY), SDL_DISABLE) << "text is no file";
    // A drop made on no window of ours, and a text drop, give nothing.
    pushDrop(SDL_DROPBEGIN, sdlWindowId() + 100);
    pushDrop(SDL_DROPFILE, sdlWindowId() + 100, "/elsewhere.3ds");
    pushDrop(SDL_DROPCOMPLETE, sdlWindowId() + 100);
    pushDrop(SDL_DROPBEGIN, sdlWindowId());
    pushDrop(SDL_DROPTEXT, sdlWindowId(), "dragged text");
    pushDrop(SDL_DROPCOMPLETE, sdlWindowId());
    EXPECT_TRUE(only(drain(), {WM_DROPFILES}).empty());

    // Withdrawing the acceptance has to switch SDL's drop events off again, and the drop that
    // follows must neither send a message nor leave a handle open.
    DragAcceptFiles(window, FALSE);
    EXPECT_EQ(SDL_EventState(SDL_DROPFILE, SDL_QUERY), SDL_DISABLE);
    pushDrop(SDL_DROPBEGIN, sdlWindowId());
    pushDrop(SDL_DROPFILE, sdlWindowId(), "/refused.3ds");
    pushDrop(SDL_DROPCOMPLETE, sdlWindowId());
    EXPECT_TRUE(only(drain(), {WM_DROPFILES}).empty());
    EXPECT_EQ(platform::openDropCount(), 0u);
}

// Pumps until the window procedure has received the message, for at most a few seconds (the
// window manager acts when it acts).
bool awaitMessage(HWND window, UINT message, WPARAM wParam) {
    // Gives up after 500 rounds of 10 ms, about five seconds. It searches the whole record, so a
    // message that came before the call counts too; clear the record before the action that should
    // cause it.
    for (int i = 0; i < 500; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        for (const Received& r : received)
            if (r.window == window && r.message == message && r.wParam == wParam) return true;
        SDL_Delay(10);
    }
    return false;
}

// Unlike the test with made-up events, this one minimises the window through the window manager,
// which also moves the focus and so brings a second deactivation.
TEST_F(WindowTest, ARealMinimisedWindowStaysReportedMinimisedUntilRestored) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    SDL_Window* shown = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(awaitMessage(window, WM_ACTIVATE, WA_ACTIVE));
    received.clear();
    SDL_MinimizeWindow(shown);
    ASSERT_TRUE(awaitMessage(window, WM_SIZE, SIZE_MINIMIZED));
    SDL_Delay(200);  // the focus change that follows the iconifying
    drain();
    const Received* lastActivation = nullptr;
    // The last activation counts, as the later focus change must not report the window as no
    // longer minimised. The pointer leads into the record and is valid only until another message
    // is recorded or the record is cleared.
    for (const Received& r : received)
        if (r.message == WM_ACTIVATE) lastActivation = &r;
    ASSERT_NE(lastActivation, nullptr);
    EXPECT_NE(HIWORD(lastActivation->wParam), 0) << "still minimised after the focus went";

    received.clear();
    SDL_RestoreWindow(shown);
    ASSERT_TRUE(awaitMessage(window, WM_SIZE, sizeRestored));
    drain();
    // Reset because the old pointer leads into the record cleared above.
    lastActivation = nullptr;
    for (const Received& r : received)
        if (r.message == WM_ACTIVATE) lastActivation = &r;
    ASSERT_NE(lastActivation, nullptr);
    EXPECT_EQ(HIWORD(lastActivation->wParam), 0);
}

TEST_F(WindowTest, ResizingByTheWindowManagerSendsTheNewClientSize) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    received.clear();
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
    // SDL only asks the window manager for the new size, so the message is awaited for up to about
    // three seconds; other sizes in between do no harm.
    for (int i = 0; i < 300 && !receivedMessage(WM_SIZE, sizeRestored, sizeParam(400, 300)); ++i) {
        drain();
        SDL_Delay(10);
    }
    EXPECT_TRUE(receivedMessage(WM_SIZE, sizeRestored, sizeParam(400, 300)));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
}

// Input that SDL still delivers for a destroyed window (the releases it makes up for every key
// held when a focused window goes) reaches no window.
TEST_F(WindowTest, InputForAGoneWindowIsDropped) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    // Taken before closing, while the context that leads to the window is still current.
    Uint32 oldWindow = sdlWindowId();
    closeWindow();
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    received.clear();
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.windowID = oldWindow;
    release.key.state = SDL_RELEASED;
    release.key.keysym.sym = SDLK_UP;
    release.key.keysym.scancode = SDL_SCANCODE_UP;
    SDL_PushEvent(&release);
    // SDL_Event is a union, so the copy becomes a mouse event by its new type and by the button
    // fields written over the key's.
    SDL_Event press = release;
    press.type = SDL_MOUSEBUTTONUP;
    press.button.windowID = oldWindow;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_RELEASED;
    SDL_PushEvent(&press);
    drain();
    // Checked for every window, not just the new one: the releases must reach neither.
    for (const Received& r : received) {
        EXPECT_NE(r.message, static_cast<UINT>(WM_KEYUP));
        EXPECT_NE(r.message, static_cast<UINT>(WM_LBUTTONUP));
    }
}

// Keys and buttons held through the re-creation of the window (F1 in the viewer), pressed and
// released on the real X server: the new window gets the release of what was let go during the
// switch, and nothing for what is still down.
struct HeldInput {
    const char* press;    // xdotool command
    const char* release;  // xdotool command
    UINT down;
    WPARAM downParam;
    UINT up;
    WPARAM upParam;
};
// The button's own flag is set in the wParam of its press; at its release no button is held any
// more, hence the 0 in the last row.
const WPARAM leftButtonHeld = 0x0001;  // MK_LBUTTON
const HeldInput heldInputs[] = {
    {"xdotool keydown Up", "xdotool keyup Up", WM_KEYDOWN, VK_UP, WM_KEYUP, VK_UP},
    {"xdotool keydown shift", "xdotool keyup shift", WM_KEYDOWN, VK_SHIFT, WM_KEYUP, VK_SHIFT},
    {"xdotool mousedown 1", "xdotool mouseup 1", WM_LBUTTONDOWN, leftButtonHeld, WM_LBUTTONUP, 0},
};

// The input is pressed in one window, held while that window is replaced, and released in the
// second.
TEST_F(WindowTest, WhatIsStillHeldStaysDownForTheNextWindow) {
    for (const HeldInput& input : heldInputs) {
        SCOPED_TRACE(input.press);
        openFocused();
        received.clear();
        ASSERT_EQ(std::system(input.press), 0);
        ASSERT_TRUE(awaitMessage(window, input.down, input.downParam));
        closeWindow();
        // Drops whatever the closing of the first window brought, including releases that SDL
        // makes up, so that only the second window is judged.
        received.clear();
        openFocused();
        // Time for a wrong release to arrive; without the pause the check below could pass too
        // early.
        SDL_Delay(300);
        drain();
        for (const Received& r : received) EXPECT_NE(r.message, input.up) << "released while held";
        ASSERT_EQ(std::system(input.release), 0);
        EXPECT_TRUE(awaitMessage(window, input.up, input.upParam));
        closeWindow();
    }
}

// Here the input is let go while no window exists, so no event of the real release can reach the
// program; the next window has to be told all the same.
TEST_F(WindowTest, WhatWasReleasedDuringTheSwitchIsReleasedForTheNextWindow) {
    for (const HeldInput& input : heldInputs) {
        SCOPED_TRACE(input.release);
        openFocused();
        received.clear();
        ASSERT_EQ(std::system(input.press), 0);
        ASSERT_TRUE(awaitMessage(window, input.down, input.downParam));
        closeWindow();
        ASSERT_EQ(std::system(input.release), 0);
        drain();
        // Cleared before the new window opens, as the release may come as early as that.
        received.clear();
        open(WS_OVERLAPPEDWINDOW, 320, 240);
        EXPECT_TRUE(awaitMessage(window, input.up, input.upParam));
        closeWindow();
    }
}

// Takes messages until WM_QUIT (true) or an empty queue (false); notes whether a key-down came.
bool takeUntilQuit(MSG& msg, bool& sawKeyDown) {
    // Messages are taken without being dispatched, so the record stays untouched. The limit of
    // 1000 keeps a queue that never empties from hanging the test.
    sawKeyDown = false;
    for (int i = 0; i < 1000; ++i) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
        if (msg.message == WM_QUIT) return true;
        if (msg.message == WM_KEYDOWN) sawKeyDown = true;
    }
    return false;
}

// Covers both halves of the rule: a posted quit waits until the queued messages are out, and it is
// handed out once.
TEST_F(WindowTest, QuitMessageComesAfterTheQueuedOnes) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    pushKey(SDL_KEYDOWN, SDLK_r, SDL_SCANCODE_R, KMOD_NONE);
    PostQuitMessage(7);
    MSG msg;
    bool sawKeyDown;
    ASSERT_TRUE(takeUntilQuit(msg, sawKeyDown));
    EXPECT_TRUE(sawKeyDown) << "the key-down queued before the quit came first";
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(takeUntilQuit(msg, sawKeyDown)) << "one quit message only";

    PostQuitMessage(8);
    for (int i = 0; i < 1000; ++i) {
        // A flag of 0 looks without removing. With a quit pending there is always something to
        // see, so an empty queue is a failure.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, 0));
        if (msg.message == WM_QUIT) break;
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);  // a window manager event: drop it
    }
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    ASSERT_TRUE(takeUntilQuit(msg, sawKeyDown)) << "looking did not take it";
    EXPECT_EQ(msg.wParam, 8u);
}

// Presses Return in the box with this caption once the window manager has made it active and
// given it the keyboard focus.
void answerBoxInTheBackground(const std::string& caption) {
    // The script looks for the box up to 300 times, 0.1 s apart, and ends once the key is sent.
    // The final & lets std::system return at once, which is needed because MessageBoxA blocks
    // afterwards. The caption stands in single quotes and must contain none itself.
    std::string script =
        "for i in $(seq 300); do a=$(xdotool getactivewindow 2>/dev/null); "
        "[ -n \"$a\" ] && [ \"$(xdotool getwindowname $a)\" = '" + caption + "' ] && "
        "[ \"$(xdotool getwindowfocus)\" = \"$a\" ] && sleep 0.3 && exec xdotool key Return; "
        "sleep 0.1; done &";
    ASSERT_EQ(std::system(script.c_str()), 0);
}

TEST_F(WindowTest, MessagesOfTheTimeOfABoxReachTheWindowBeforeTheBoxReturns) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    drain();
    received.clear();
    pushKey(SDL_KEYDOWN, SDLK_t, SDL_SCANCODE_T, KMOD_NONE);
    // Started before the box opens, since nothing in this process runs on until the box is
    // answered.
    answerBoxInTheBackground("Box test");
    EXPECT_EQ(MessageBoxA(window, "Text of the box", "Box test", MB_OK | MB_ICONINFORMATION),
              IDOK);
    // Checked without another drain: the message box itself must have pumped the key to the
    // window. The lParam of 1 is a first press with a repeat count of 1.
    EXPECT_TRUE(receivedMessage(WM_KEYDOWN, 'T', 1));
}

// The mode is chosen first and the popup window opened afterwards, the order in which a Win32
// program goes full screen.
TEST_F(WindowTest, FullScreenModeIsTakenByThePopupWindowAndGivenBack) {
    DEVMODEA mode{};
    mode.dmSize = 148;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    mode.dmBitsPerPel = 16;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE)
        << "the display offers 800 x 600 only";
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    open(WS_POPUP, 800, 600);
    SDL_Window* shown = SDL_GL_GetCurrentWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(shown) & SDL_WINDOW_FULLSCREEN);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    // A null mode returns to the desktop's own; the window stays open and just loses its
    // full-screen state.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_FALSE(SDL_GetWindowFlags(shown) & SDL_WINDOW_FULLSCREEN);
}

// The counterpart of the test above: with no mode chosen, an overlapped window stays windowed and
// can be resized.
TEST_F(WindowTest, WindowedWindowIsNotFullScreen) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    SDL_Window* shown = SDL_GL_GetCurrentWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(SDL_GetWindowFlags(shown) & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(SDL_GetWindowFlags(shown) & SDL_WINDOW_RESIZABLE);
}

// The window's icon as the window manager reads it: width, height, then ARGB pixels.
std::vector<unsigned long> windowIconOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the query, as it tells which layout the
    // caller was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* display = info.info.x11.display;
    Atom type;
    int format;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Reads from offset 0 up to 1 << 20 items of 32 bits, far more than the icon needs, and leaves
    // the property in place.
    XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                       0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &left, &data);
    std::vector<unsigned long> values;
    if (data != nullptr && format == 32) {
        // Xlib hands out 32-bit items as longs, sign-extended.
        const long* longs = reinterpret_cast<const long*>(data);
        // With 64-bit longs, an opaque pixel 0xFF102030 arrives as 0xFFFFFFFFFF102030; the mask
        // cuts it back.
        for (unsigned long i = 0; i < count; ++i) values.push_back(longs[i] & 0xFFFFFFFFul);
    }
    if (data != nullptr) XFree(data);
    return values;
}

TEST_F(WindowTest, TheWindowShowsTheProgramIconInFullColour) {
    open(WS_OVERLAPPEDWINDOW, 320, 240);
    std::vector<unsigned long> icon = windowIconOf(SDL_GL_GetCurrentWindow());
    // Two size values and 32 x 32 pixels make 1026 items; an icon offered in a second size would
    // add to them.
    ASSERT_EQ(icon.size(), 2u + 32 * 32);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    resources::IconImage full;
    ASSERT_TRUE(resources::decodeIconImage(resources::iconResource(103), 1, full));
    // Makes sure that the image compared with is the one of 8 bits a pixel.
    ASSERT_EQ(full.bitsPerPixel, 8);
    for (int p = 0; p < 32 * 32; ++p) {
        const uint8_t* rgba = &full.rgba[p * 4];
        // Reorders bytes into one number: red 0x10, green 0x20, blue 0x30 and alpha 0xFF give
        // 0xFF102030.
        unsigned long argb = static_cast<unsigned long>(rgba[3]) << 24 | rgba[0] << 16 |
                             rgba[1] << 8 | rgba[2];
        // Takes over the colour but not the alpha, so the window's pixel must still be fully
        // transparent.
        if (rgba[3] == 0) argb = icon[2 + p] & 0x00FFFFFF;  // a transparent pixel's colour is free
        ASSERT_EQ(icon[2 + p], argb) << "pixel " << p;
    }
}

// The counter starts at 0, and each call returns its new value. Hides and shows are balanced
// because the counter would otherwise carry over into later tests of the process.
TEST(Cursor, DisplayCounterAndScreenPosition) {
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    ASSERT_TRUE(SetCursorPos(123, 45));
    POINT point{};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 123);
    EXPECT_EQ(point.y, 45);
}

// A null instance stands for the stock icons and the program's instance for its own resources: 103
// is found only through the instance, and 104 not at all.
TEST(Icons, StockAndProgramIcons) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), instance);
    EXPECT_NE(LoadIconA(nullptr, IDI_WINLOGO), nullptr);
    EXPECT_NE(LoadIconA(instance, MAKEINTRESOURCEA(103)), nullptr);
    EXPECT_EQ(LoadIconA(instance, MAKEINTRESOURCEA(104)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(103)), nullptr);
}

TEST(Clocks, MillisecondsAgreeWithTheCounter) {
    LARGE_INTEGER frequency{}, first{}, second{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_GT(frequency.QuadPart, 0);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    // The counter is read outside the two millisecond readings, so its span covers theirs.
    DWORD start = timeGetTime();
    SDL_Delay(50);
    DWORD end = timeGetTime();
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    // Ticks to milliseconds: at a frequency of 1,000,000, 50,000 ticks are 50 ms. The conversion
    // to double comes first, so fractions are kept.
    double counterMs = double(second.QuadPart - first.QuadPart) * 1000.0 / frequency.QuadPart;
    // Both clocks saw the same pause; the millisecond clock counts whole milliseconds.
    EXPECT_NEAR(double(end - start), counterMs, 2.0);
}

}  // namespace
