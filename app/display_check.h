// Without a graphical session, or without the plugin of the platform it is to use, the toolkit
// ends the program with its own abort and a text meant for developers. So before the
// application object is made, the session that the toolkit is about to use is asked whether it
// answers: an X server at the socket DISPLAY names, a Wayland compositor at WAYLAND_DISPLAY's.
// Only X and Wayland are asked: any other platform (offscreen, minimal, vnc...) named by
// -platform or QT_QPA_PLATFORM needs no session. Then the toolkit's plugin folders are looked in
// for a plugin of a platform it would use. When either check fails, the user reads one French
// line and the program ends with status 1.
#pragma once

#include <QString>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

// "lumivex3d : aucun affichage graphique disponible (DISPLAY ou WAYLAND_DISPLAY)."
QString NoDisplayMessage();
// "lumivex3d : la plate-forme graphique "NAME" n'est pas disponible."
QString UnavailablePlatformMessage(const std::string& platform);

// What the toolkit reads to find its session; an empty variable counts as unset.
struct TSessionEnvironment {
  std::optional<std::string> Display;         // DISPLAY
  std::optional<std::string> WaylandDisplay;  // WAYLAND_DISPLAY
  std::optional<std::string> WaylandSocket;   // WAYLAND_SOCKET: a connection already open
  std::optional<std::string> RuntimeFolder;   // XDG_RUNTIME_DIR
  std::optional<std::string> Platform;        // QT_QPA_PLATFORM
  std::optional<std::string> SessionType;     // XDG_SESSION_TYPE
  // Where the toolkit looks for its plugins besides its own folder.
  std::optional<std::string> PlatformPluginPath;  // QT_QPA_PLATFORM_PLUGIN_PATH
  std::optional<std::string> PluginPath;          // QT_PLUGIN_PATH, folders split by ':'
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

// The platform plugins' folders the toolkit looks in: the folder that -platformpluginpath (else
// QT_QPA_PLATFORM_PLUGIN_PATH) names and its "platforms", then "platforms" in each folder of
// QT_PLUGIN_PATH, in the toolkit's own plugin folder and in the program's folder (empty when not
// known).
std::vector<std::string> PlatformPluginFolders(const std::optional<std::string>& pluginPathArgument,
                                               const TSessionEnvironment& environment,
                                               const std::string& qtPluginsFolder,
                                               const std::string& programFolder);

// The keys (in lower case: the toolkit matches them so) of the platform plugins in those folders,
// read from each plugin's metadata without loading it: a file's name says nothing of its key.
std::set<std::string> PlatformPluginKeys(const std::vector<std::string>& folders);

// Of the platforms that the toolkit would try (those that -platform or else QT_QPA_PLATFORM name,
// or with none named "wayland" where SessionsToTry would try it, then the default "xcb"), the
// first one with no plugin among `pluginKeys`, as named without its ":options"; nothing when one
// of them has its plugin and, for X or Wayland, a session in `answering`. Nothing too when each
// has its plugin: a session that does not answer is the display check's to tell.
std::optional<std::string> UnavailablePlatform(const std::optional<std::string>& platformArgument,
                                               const TSessionEnvironment& environment,
                                               const TSessionsToTry& answering,
                                               const std::set<std::string>& pluginKeys);

// The same with the sessions asked and the plugin folders looked in.
std::optional<std::string> UnavailablePlatform(const TCommandLine& line,
                                               const TSessionEnvironment& environment);
