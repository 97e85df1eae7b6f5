// Without a graphical session the toolkit ends the program with its own abort and a text meant
// for developers. So before the application object is made, the session that the toolkit is
// about to use is asked whether it answers: an X server at the socket DISPLAY names, a Wayland
// compositor at WAYLAND_DISPLAY's. When neither does, the user reads one French line and the
// program ends with status 1. Only X and Wayland are asked: any other platform (offscreen,
// minimal, vnc...) named by -platform or QT_QPA_PLATFORM is the toolkit's alone to start.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

// "lumivex3d : aucun affichage graphique disponible (DISPLAY ou WAYLAND_DISPLAY)."
QString NoDisplayMessage();

// What the toolkit reads to find its session; an empty variable counts as unset.
struct TSessionEnvironment {
  std::optional<std::string> Display;         // DISPLAY
  std::optional<std::string> WaylandDisplay;  // WAYLAND_DISPLAY
  std::optional<std::string> WaylandSocket;   // WAYLAND_SOCKET: a connection already open
  std::optional<std::string> RuntimeFolder;   // XDG_RUNTIME_DIR
  std::optional<std::string> Platform;        // QT_QPA_PLATFORM
  std::optional<std::string> SessionType;     // XDG_SESSION_TYPE
};
TSessionEnvironment CurrentSessionEnvironment();

// A socket a display server may listen on.
struct TServerAddress {
  enum class TKind { Path, Abstract, Tcp };
  TKind Kind = TKind::Path;
  std::string Where;  // the socket's path, or with Tcp the host
  int Port = 0;       // with Tcp
  friend bool operator==(const TServerAddress&, const TServerAddress&) = default;
};

// Where the X server that a DISPLAY value names listens, in the order to try: "[proto/]host:N[.S]"
// (":N" and "unix:N" on this machine, another host by TCP at 6000 + N) or a socket's own path.
// None when the value names no server that the toolkit could reach.
std::vector<TServerAddress> XServerAddresses(std::string_view display);

// The compositor's socket: WAYLAND_DISPLAY ("wayland-0" when unset) in the runtime folder, or
// its own path when absolute. None without a runtime folder for a relative name.
std::optional<std::string> WaylandSocketPath(const std::optional<std::string>& waylandDisplay,
                                             const std::optional<std::string>& runtimeFolder);

// The sessions the toolkit will try to open.
struct TSessionsToTry {
  bool X = false;
  bool Wayland = false;
  friend bool operator==(const TSessionsToTry&, const TSessionsToTry&) = default;
};
// From the platforms that -platform names, else (or when it names none) QT_QPA_PLATFORM
// ("wayland;xcb", each maybe with
// ":options"). Nothing when one of them is neither X nor Wayland: that one needs no session.
// With none named, X, and Wayland too where the session is Wayland's or WAYLAND_DISPLAY is set:
// this asks more than the toolkit may, so as never to refuse a session that it would open.
std::optional<TSessionsToTry> SessionsToTry(const std::optional<std::string>& platformArgument,
                                            const TSessionEnvironment& environment);

// Asks the session (or sessions) that the toolkit will try: false only when one is to be tried
// and none answers.
bool DisplayAnswers(const TCommandLine& line, const TSessionEnvironment& environment);
