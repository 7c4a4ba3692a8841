// Windows seen from outside, as a tester on Windows sees them: the tests under Wine run this
// beside the program in the same desktop to find its windows by title, read their bounds
// from the window system and click and type into them. Plain Win32, no Qt.
//   WinProbe find TITLE             the first visible top-level window with that exact title,
//                                   as a number; exit status 1 where there is none
//   WinProbe bounds WINDOW          "X Y W H LEFT RIGHT TOP BOTTOM ZOOMED": the client area on
//                                   the screen, the frame round it, 1 if maximised
//   WinProbe workarea               "X Y W H" of the primary monitor's work area, then the
//                                   screen's "W H"
//   WinProbe list                   every visible top-level window: number, title, bounds
//   WinProbe text WINDOW            the texts the window shows: its title, then each child
//                                   window's text (a message box's message, its buttons), a
//                                   line each
//   WinProbe focus WINDOW           brings the window to the foreground
//   WinProbe click X Y              a left click at a point of the screen
//   WinProbe key NAME...            keys by name (Return, Escape, Tab, space, Up, Down, Left,
//                                   Right, F5, F10, a letter), alt+NAME with Alt held,
//                                   shift+NAME with Shift held
//   WinProbe type TEXT              the text as typed characters
//   WinProbe dpi                    the screen's logical dots per inch (96 at 100 %)
//   WinProbe restore WINDOW         the window restored from maximised or minimised
// The probe is aware of the screen's dots per inch, so that every figure it gives or takes is
// in the screen's own pixels, as Windows scales nothing for it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

struct TFind {
  const wchar_t *Title;
  HWND Found;
};

BOOL CALLBACK FindTitle(HWND AWindow, LPARAM AParam) {
  auto *find = reinterpret_cast<TFind *>(AParam);
  if (!IsWindowVisible(AWindow))
    return TRUE;
  wchar_t title[512];
  GetWindowTextW(AWindow, title, 512);
  if (std::wcscmp(title, find->Title) == 0) {
    find->Found = AWindow;
    return FALSE;
  }
  return TRUE;
}

HWND WindowOf(const wchar_t *AText) { return reinterpret_cast<HWND>(std::wcstoull(AText, nullptr, 10)); }

void PrintBounds(HWND AWindow) {
  RECT outer, client;
  POINT origin{0, 0};
  GetWindowRect(AWindow, &outer);
  GetClientRect(AWindow, &client);
  ClientToScreen(AWindow, &origin);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  std::printf("%ld %ld %d %d %ld %ld %ld %ld %d\n", origin.x, origin.y, width, height, origin.x - outer.left,
              outer.right - origin.x - width, origin.y - outer.top, outer.bottom - origin.y - height,
              IsZoomed(AWindow) ? 1 : 0);
}

BOOL CALLBACK ListWindow(HWND AWindow, LPARAM) {
  if (!IsWindowVisible(AWindow))
    return TRUE;
  wchar_t title[512];
  GetWindowTextW(AWindow, title, 512);
  char utf8[1536];
  WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%llu \"%s\" ", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(AWindow)), utf8);
  PrintBounds(AWindow);
  return TRUE;
}

void PrintText(HWND AWindow) {
  wchar_t text[4096];
  GetWindowTextW(AWindow, text, 4096);
  char utf8[12288];
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%s\n", utf8);
}

BOOL CALLBACK PrintChildText(HWND AWindow, LPARAM) {
  PrintText(AWindow);
  return TRUE;
}

void Send(std::vector<INPUT> &AInputs) {
  if (!AInputs.empty())
    SendInput(UINT(AInputs.size()), AInputs.data(), sizeof(INPUT));
  AInputs.clear();
}

INPUT KeyInput(WORD AKey, bool AUp) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = AKey;
  input.ki.dwFlags = AUp ? KEYEVENTF_KEYUP : 0;
  return input;
}

WORD KeyCode(const std::wstring &AName) {
  struct TName {
    const wchar_t *Name;
    WORD Key;
  };
  static const TName names[] = {{L"Return", VK_RETURN}, {L"Escape", VK_ESCAPE}, {L"Tab", VK_TAB},
                                {L"space", VK_SPACE},   {L"Up", VK_UP},         {L"Down", VK_DOWN},
                                {L"Left", VK_LEFT},     {L"Right", VK_RIGHT},   {L"F4", VK_F4},
                                {L"F5", VK_F5},         {L"F10", VK_F10},       {L"BackSpace", VK_BACK}};
  for (const TName &name : names)
    if (AName == name.Name)
      return name.Key;
  if (AName.size() == 1 && std::iswalnum(AName[0]))
    return WORD(std::towupper(AName[0]));
  return 0;
}

// Whether the key's name begins with the modifier's ("alt+", "shift+", in any letter case);
// if so, the modifier's part is taken off it.
bool TakeModifier(std::wstring &AName, const wchar_t *AModifier) {
  const std::size_t length = std::wcslen(AModifier);
  if (AName.size() <= length || _wcsnicmp(AName.c_str(), AModifier, length) != 0)
    return false;
  AName = AName.substr(length);
  return true;
}

int Key(int AArgc, wchar_t **AArgv) {
  for (int i = 0; i < AArgc; ++i) {
    std::wstring name = AArgv[i];
    std::vector<WORD> held;
    for (bool more = true; more;) {
      more = false;
      if (TakeModifier(name, L"alt+"))
        held.push_back(VK_MENU), more = true;
      if (TakeModifier(name, L"shift+"))
        held.push_back(VK_SHIFT), more = true;
    }
    const WORD key = KeyCode(name);
    if (!key) {
      std::fprintf(stderr, "unknown key %ls\n", AArgv[i]);
      return 2;
    }
    std::vector<INPUT> inputs;
    for (const WORD modifier : held)
      inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
      inputs.push_back(KeyInput(*modifier, true));
    Send(inputs);
    Sleep(100);
  }
  return 0;
}

int Type(const wchar_t *AText) {
  std::vector<INPUT> inputs;
  for (const wchar_t *c = AText; *c; ++c) {
    for (const bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = *c;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
    Send(inputs);
    Sleep(15);
  }
  return 0;
}

// A mouse event at a point of the screen: absolute places run from 0 to 65535 across the
// whole virtual screen.
INPUT MouseAt(int AX, int AY, DWORD AFlags) {
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = LONG((AX - left) * 65535LL / (width - 1));
  input.mi.dy = LONG((AY - top) * 65535LL / (height - 1));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | AFlags;
  return input;
}

// The pointer moved to the point as a mouse moves it, then the left button pressed there and
// let go, each a moment after the other, as a hand does.
int Click(int AX, int AY) {
  for (const DWORD flags : {DWORD(0), DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
    std::vector<INPUT> inputs{MouseAt(AX, AY, flags)};
    Send(inputs);
    Sleep(60);
  }
  return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc < 2)
    return 2;
  SetProcessDPIAware();
  const std::wstring command = argv[1];
  if (command == L"find" && argc == 3) {
    TFind find{argv[2], nullptr};
    EnumWindows(FindTitle, reinterpret_cast<LPARAM>(&find));
    if (!find.Found)
      return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(find.Found)));
    return 0;
  }
  if (command == L"bounds" && argc == 3) {
    const HWND window = WindowOf(argv[2]);
    if (!IsWindow(window))
      return 1;
    PrintBounds(window);
    return 0;
  }
  if (command == L"workarea") {
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    std::printf("%ld %ld %ld %ld %d %d\n", area.left, area.top, area.right - area.left, area.bottom - area.top,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
  }
  if (command == L"list") {
    EnumWindows(ListWindow, 0);
    return 0;
  }
  if (command == L"text" && argc == 3) {
    const HWND window = WindowOf(argv[2]);
    if (!IsWindow(window))
      return 1;
    PrintText(window);
    EnumChildWindows(window, PrintChildText, 0);
    return 0;
  }
  if (command == L"focus" && argc == 3) {
    const HWND window = WindowOf(argv[2]);
    return SetForegroundWindow(window) ? 0 : 1;
  }
  if (command == L"click" && argc == 4)
    return Click(std::wcstol(argv[2], nullptr, 10), std::wcstol(argv[3], nullptr, 10));
  if (command == L"key")
    return Key(argc - 2, argv + 2);
  if (command == L"type" && argc == 3)
    return Type(argv[2]);
  if (command == L"dpi") {
    const HDC screen = GetDC(nullptr);
    std::printf("%d\n", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    return 0;
  }
  if (command == L"restore" && argc == 3) {
    const HWND window = WindowOf(argv[2]);
    if (!IsWindow(window))
      return 1;
    // A window of another program's thread is told without waiting for it.
    ShowWindowAsync(window, SW_RESTORE);
    return 0;
  }
  std::fprintf(stderr, "WinProbe: unknown command\n");
  return 2;
}
