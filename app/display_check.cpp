/*
 * Finds out, without starting the toolkit, whether an X or Wayland server takes a connection and
 * whether the platform plugin the toolkit would want is there. SessionsToTry decides which kinds
 * of server matter, display names are turned into socket addresses, and each address is tried by
 * connecting and closing at once. UnavailablePlatform sets the wanted platform names against the
 * keys found in plugin files. Both work from a TSessionEnvironment and the command line, and
 * nothing is remembered between calls, so servers are contacted anew each time.
 */
#include "display_check.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "files/program_folder.h"
#include "program_name.h"

namespace {

// Long enough for a server on another host to take the connection, short enough that a start
// with a host that never answers ends with a word rather than a hang.
constexpr int TcpWaitMilliseconds = 5000;
// Display N listens on port 6000 + N, so ":1" is port 6001.
constexpr int FirstXPort = 6000;

// A variable set to nothing counts as unset, so a value returned here is never an empty string.
// SessionsToTry relies on this when it only asks whether WaylandDisplay has a value.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// Empty text is refused, which is what rejects ":" and ":0." as displays. The cast is needed
// because isdigit is undefined for negative char values.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

// Applied both to platform names and to plugin keys, so the two compare whatever their case.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// "N" or "N.S": the display's number, the screen being the toolkit's business.
std::optional<int> DisplayNumber(std::string_view text) {
  // Without a dot, find gives npos and the whole text is the number.
  const std::string_view number = text.substr(0, text.find('.'));
  // The cap of five digits keeps atoi within the range of int.
  if (!AllDigits(number) || number.size() > 5) return std::nullopt;
  // A shorter number means there was a dot, and a screen must follow it: "0.1" gives 0, while "0."
  // and "0.a" are refused.
  if (number.size() < text.size() && !AllDigits(text.substr(number.size() + 1)))
    return std::nullopt;
  const int n = std::atoi(std::string(number).c_str());
  // Keeps the TCP port within 16 bits: 59535 is the highest display accepted, at port 65535.
  if (n > 65535 - FirstXPort) return std::nullopt;
  return n;
}

// True once connect() on `fd` has gone through, waiting for it when it is under way.
bool Connected(int fd, const sockaddr* address, socklen_t length, int waitMilliseconds) {
  if (connect(fd, address, length) == 0) return true;
  // A local server whose queue is full is there all the same.
  if (errno == EAGAIN) return true;
  // The socket does not block, so a connection still under way shows as EINPROGRESS; other errors
  // mean that nobody took it.
  if (errno != EINPROGRESS) return false;
  pollfd polled{fd, POLLOUT, 0};
  int ready;
  // A signal that interrupts the wait says nothing about the server, so the poll is started again.
  do ready = poll(&polled, 1, waitMilliseconds);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  // The socket also becomes writable when the connection has failed; SO_ERROR tells the two apart.
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// Opens a connection, sends nothing and closes it, whatever the outcome. SOCK_NONBLOCK is what
// lets Connected limit its wait, and SOCK_CLOEXEC keeps the descriptor out of programs started
// meanwhile.
bool ConnectsTo(int family, const sockaddr* address, socklen_t length, int waitMilliseconds) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const bool connected = Connected(fd, address, length, waitMilliseconds);
  close(fd);
  return connected;
}

bool LocalSocketAnswers(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t start = abstract ? 1 : 0;  // an abstract name starts with a zero byte
  // The test is >= so that one zero byte still fits after a file path; the structure was zeroed
  // above, so that byte is already there.
  if (path.empty() || start + path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + start, path.data(), path.size());
  // An abstract name is exactly the bytes counted, so a trailing zero would make it another name,
  // whereas a file path counts its terminator. For "/tmp/.X11-unix/X0", 17 characters, both come
  // to 18 bytes past the offset: a zero in front for one, a zero behind for the other.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size() +
                                             (abstract ? 0 : 1));
  // A local connect is settled at once, hence the wait of 0.
  return ConnectsTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, 0);
}

bool TcpAnswers(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool answered = false;
  // A host may have several addresses, IPv6 and IPv4 for instance, and each gets the full wait:
  // two silent ones take 10 seconds, the name lookup not included.
  for (const addrinfo* a = found; a != nullptr && !answered; a = a->ai_next)
    answered = ConnectsTo(a->ai_family, a->ai_addr, a->ai_addrlen, TcpWaitMilliseconds);
  // The loop's pointer runs inside this list, so the list is freed only once the loop is over.
  freeaddrinfo(found);
  return answered;
}

bool Answers(const TServerAddress& address) {
  switch (address.Kind) {
    case TServerAddress::TKind::Path: return LocalSocketAnswers(address.Where, false);
    case TServerAddress::TKind::Abstract: return LocalSocketAnswers(address.Where, true);
    case TServerAddress::TKind::Tcp: return TcpAnswers(address.Where, address.Port);
  }
  return false;
}

// Stops at the first address that answers, so the order of XServerAddresses counts: for ":0" the
// local sockets come before TCP. A display that cannot be read gives no address, hence no answer.
bool XServerAnswers(std::string_view display) {
  for (const TServerAddress& address : XServerAddresses(display))
    if (Answers(address)) return true;
  return false;
}

bool WaylandAnswers(const TSessionEnvironment& environment) {
  // A connection handed down already open is the toolkit's to use, not to be tried here.
  if (environment.WaylandSocket) return true;
  const auto path = WaylandSocketPath(environment.WaylandDisplay, environment.RuntimeFolder);
  return path && LocalSocketAnswers(*path, false);
}

// The platforms that -platform names, else (or when it names none) QT_QPA_PLATFORM
// ("wayland;xcb", each maybe with ":options"), in the order the toolkit tries them, each as
// named without its options.
std::vector<std::string> NamedPlatforms(const std::optional<std::string>& platformArgument,
                                        const TSessionEnvironment& environment) {
  // An empty -platform names nothing: the toolkit's choice stands.
  const std::string platforms = platformArgument && !platformArgument->empty()
                                    ? *platformArgument
                                    : environment.Platform.value_or("");
  std::vector<std::string> names;
  // The views below point into the local string above, so the names are copied into the result.
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view entry = rest.substr(0, end);
    // After the last entry the rest becomes empty and ends the loop. "wayland; xcb:a;" gives
    // "wayland" and "xcb": the blank and the option are taken off, and the final ";" adds nothing.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::string_view name = Trimmed(entry.substr(0, entry.find(':')));
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

// The kind of server a platform needs; None stands for platforms that need neither, such as
// "offscreen".
enum class TSession { X, Wayland, None };

TSession SessionOf(const std::string& platform) {
  const std::string name = Lower(platform);
  if (name == "xcb") return TSession::X;
  // A prefix is enough here, so that variants such as "wayland-egl" count too; "xcb" must match
  // whole.
  if (name.starts_with("wayland")) return TSession::Wayland;
  return TSession::None;
}

// The toolkit's interface name for platform plugins, up to its version.
constexpr char PlatformInterface[] = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface";

}  // namespace

QString NoDisplayMessage() {
  return ProgramName() +
         QStringLiteral(" : aucun affichage graphique disponible (DISPLAY ou WAYLAND_DISPLAY).");
}

// Filled by position with values that all have the same type, so the order here must follow the
// members of TSessionEnvironment; a swap would compile unnoticed.
TSessionEnvironment CurrentSessionEnvironment() {
  return {Variable("DISPLAY"),
          Variable("WAYLAND_DISPLAY"),
          Variable("WAYLAND_SOCKET"),
          Variable("XDG_RUNTIME_DIR"),
          Variable("QT_QPA_PLATFORM"),
          Variable("XDG_SESSION_TYPE"),
          Variable("QT_QPA_PLATFORM_PLUGIN_PATH"),
          Variable("QT_PLUGIN_PATH")};
}

// Works on the text alone and contacts nobody. The addresses come in the order to try them, and an
// empty list means the display is not understood. "host:1.0" gives TCP port 6001 on that host;
// ":0" gives the abstract socket, the socket file, then port 6000 on this machine.
std::vector<TServerAddress> XServerAddresses(std::string_view display) {
  using TKind = TServerAddress::TKind;
  if (display.empty()) return {};
  if (display.front() == '/') {
    // A socket's own path; the one that ends in ":N" may be named with or without it.
    std::vector<TServerAddress> addresses{{TKind::Path, std::string(display), 0}};
    const std::size_t colon = display.rfind(':');
    if (colon != std::string_view::npos && DisplayNumber(display.substr(colon + 1)))
      addresses.push_back({TKind::Path, std::string(display.substr(0, colon)), 0});
    return addresses;
  }
  // The last colon is the one that counts, since an IPv6 host has colons of its own: "[::1]:0"
  // splits into "[::1]" and "0".
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return {};
  const std::optional<int> number = DisplayNumber(display.substr(colon + 1));
  if (!number) return {};
  std::string_view host = display.substr(0, colon);
  std::string_view protocol;
  if (const std::size_t slash = host.find('/'); slash != std::string_view::npos) {
    protocol = host.substr(0, slash);
    host.remove_prefix(slash + 1);
  }
  // "host::N" is DECnet, which no toolkit speaks.
  if (!host.empty() && host.back() == ':') return {};
  // The name lookup takes an IPv6 address without its brackets, so "[::1]" becomes "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);

  const std::string local = "/tmp/.X11-unix/X" + std::to_string(*number);
  const bool onThisMachine =
      protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"));
  if (onThisMachine) {
    // The abstract name first, as X clients on this system try it, then the file; ":N" alone
    // may also be reached by TCP on this machine.
    std::vector<TServerAddress> addresses{{TKind::Abstract, local, 0}, {TKind::Path, local, 0}};
    if (protocol.empty() && host.empty())
      addresses.push_back({TKind::Tcp, "localhost", FirstXPort + *number});
    return addresses;
  }
  if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
    return {};
  // A protocol without a host, as in "tcp/:1", means this machine: "localhost", port 6001.
  return {{TKind::Tcp, host.empty() ? std::string("localhost") : std::string(host),
           FirstXPort + *number}};
}

// An absolute name is used as it stands and needs no runtime folder; otherwise "wayland-1" with
// "/run/user/1000" gives "/run/user/1000/wayland-1". Nothing is returned when a relative name has
// no folder to go in.
std::optional<std::string> WaylandSocketPath(const std::optional<std::string>& waylandDisplay,
                                             const std::optional<std::string>& runtimeFolder) {
  const std::string name =
      waylandDisplay && !waylandDisplay->empty() ? *waylandDisplay : std::string("wayland-0");
  if (name.front() == '/') return name;
  if (!runtimeFolder || runtimeFolder->empty()) return std::nullopt;
  std::string path = *runtimeFolder;
  if (path.back() != '/') path += '/';
  return path + name;
}

std::optional<TSessionsToTry> SessionsToTry(const std::optional<std::string>& platformArgument,
                                            const TSessionEnvironment& environment) {
  TSessionsToTry sessions;
  for (const std::string& name : NamedPlatforms(platformArgument, environment)) {
    switch (SessionOf(name)) {
      case TSession::X: sessions.X = true; break;
      case TSession::Wayland: sessions.Wayland = true; break;
      // One platform that needs no server is enough to make the display check pointless, even
      // after others: "xcb;offscreen" returns nothing, although X was already noted.
      case TSession::None: return std::nullopt;
    }
  }
  // True only if a platform was named; an empty list of names falls through to the default below.
  if (sessions.X || sessions.Wayland) return sessions;
  // None named: the toolkit's own choice, which the session type may turn to Wayland.
  sessions.X = true;
  sessions.Wayland = environment.WaylandDisplay.has_value() ||
                     Lower(environment.SessionType.value_or("")) == "wayland";
  return sessions;
}

// One answering server is enough, and X is tried first. No sessions to try means that no server is
// needed, which counts as a yes.
bool DisplayAnswers(const TCommandLine& line, const TSessionEnvironment& environment) {
  const std::optional<TSessionsToTry> sessions = SessionsToTry(line.Platform, environment);
  if (!sessions) return true;
  // -display names the X server in DISPLAY's place.
  const std::string display = line.Display.value_or(environment.Display.value_or(""));
  if (sessions->X && XServerAnswers(display)) return true;
  return sessions->Wayland && WaylandAnswers(environment);
}

QString UnavailablePlatformMessage(const std::string& platform) {
  return ProgramName() + QStringLiteral(" : la plate-forme graphique \"%1\" n'est pas disponible.")
                             .arg(QString::fromLocal8Bit(platform));
}

std::vector<std::string> PlatformPluginFolders(const std::optional<std::string>& pluginPathArgument,
                                               const TSessionEnvironment& environment,
                                               const std::string& qtPluginsFolder,
                                               const std::string& programFolder) {
  const auto platformsIn = [](std::string folder) {
    // Takes off one trailing slash: "/opt/plugins/" and "/opt/plugins" both give
    // "/opt/plugins/platforms".
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/platforms";
  };
  std::vector<std::string> folders;
  // The toolkit looks in this one for plugins of its own, and adds it to its plugin folders.
  const std::optional<std::string> direct = pluginPathArgument && !pluginPathArgument->empty()
                                                ? pluginPathArgument
                                                : environment.PlatformPluginPath;
  if (direct) {
    // The folder itself and its "platforms" subfolder are both listed, since the plugins may lie
    // directly in it.
    folders.push_back(*direct);
    folders.push_back(platformsIn(*direct));
  }
  const std::string pluginPath = environment.PluginPath.value_or("");
  std::string_view rest = pluginPath;
  while (!rest.empty()) {
    const std::size_t end = rest.find(':');
    const std::string_view entry = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Empty entries, as in "/a::/b", are skipped; they would otherwise become "/platforms" at the
    // root.
    if (!entry.empty()) folders.push_back(platformsIn(std::string(entry)));
  }
  folders.push_back(platformsIn(qtPluginsFolder));
  // An empty program folder is left out for the same reason.
  if (!programFolder.empty()) folders.push_back(platformsIn(programFolder));
  return folders;
}

// Gathers the keys of all the folders into one lower-case set, so their order does not affect the
// result and callers must look names up in lower case. A folder that does not exist adds nothing.
std::set<std::string> PlatformPluginKeys(const std::vector<std::string>& folders) {
  std::set<std::string> keys;
  for (const std::string& folder : folders) {
    const QDir dir(QString::fromLocal8Bit(folder));
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Readable)) {
      // Judges by the file name alone, which spares opening files that cannot be plugins.
      if (!QLibrary::isLibrary(file.fileName())) continue;
      // Read from the file's metadata section: the library is not loaded.
      const QJsonObject metaData = QPluginLoader(file.absoluteFilePath()).metaData();
      // The interface name in the plugin ends with a version, hence the comparison of the start
      // only; plugins of other kinds are passed over.
      if (!metaData.value(QStringLiteral("IID"))
               .toString()
               .startsWith(QLatin1String(PlatformInterface)))
        continue;
      const QJsonArray pluginKeys = metaData.value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
      for (const QJsonValue& key : pluginKeys) keys.insert(Lower(key.toString().toStdString()));
    }
  }
  return keys;
}

// Names the first wanted platform that has no plugin, unless another in the list could start. With
// "foo;xcb" and only the xcb plugin present, the result is nothing if X answers and "foo" if it
// does not. Nothing is also returned when all the plugins are there but no server answers: that is
// a missing display, not a missing platform.
std::optional<std::string> UnavailablePlatform(const std::optional<std::string>& platformArgument,
                                               const TSessionEnvironment& environment,
                                               const TSessionsToTry& answering,
                                               const std::set<std::string>& pluginKeys) {
  std::vector<std::string> tried = NamedPlatforms(platformArgument, environment);
  if (tried.empty()) {
    // The toolkit's own choice: Wayland first where it would try it, then its default, X.
    const std::optional<TSessionsToTry> sessions = SessionsToTry(platformArgument, environment);
    if (sessions && sessions->Wayland) tried.emplace_back("wayland");
    tried.emplace_back("xcb");
  }
  std::optional<std::string> firstMissing;
  for (const std::string& platform : tried) {
    if (!pluginKeys.contains(Lower(platform))) {
      // Keeps the name as the user wrote it, for the message; the lower-case form serves the
      // lookup alone.
      if (!firstMissing) firstMissing = platform;
      continue;
    }
    // The plugin exists from here on, so the platform can start if its server answers, or at once
    // if it needs none.
    switch (SessionOf(platform)) {
      case TSession::X:
        if (answering.X) return std::nullopt;
        break;
      case TSession::Wayland:
        if (answering.Wayland) return std::nullopt;
        break;
      case TSession::None: return std::nullopt;
    }
  }
  return firstMissing;
}

// Gathers what the other overload decides from: the servers that answer and the plugin keys found
// on disk.
std::optional<std::string> UnavailablePlatform(const TCommandLine& line,
                                               const TSessionEnvironment& environment) {
  const std::string display = line.Display.value_or(environment.Display.value_or(""));
  // Both kinds are tried whatever platform was named, so a remote display that stays silent costs
  // its TCP wait here too.
  const TSessionsToTry answering{XServerAnswers(display), WaylandAnswers(environment)};
  const std::string qtPlugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
  const std::vector<std::string> folders = PlatformPluginFolders(
      line.PlatformPluginPath, environment, qtPlugins, lumivex::ProgramFolder());
  return UnavailablePlatform(line.Platform, environment, answering, PlatformPluginKeys(folders));
}
