// What the start asks of the session before the toolkit is made: where DISPLAY and
// WAYLAND_DISPLAY point, which sessions the platform named will try, whether a socket that
// nobody listens on counts as a display (it does not), and whether the platform to be used has
// its plugin.
#include "display_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

using TKind = TServerAddress::TKind;
using TAddresses = std::vector<TServerAddress>;

// A bare ":N" gives three candidates in a fixed order: the abstract socket, the socket file, then
// TCP on localhost at port 6000 + N. A "unix" prefix drops the TCP one, and a host name or "tcp/"
// leaves only TCP. Results are compared by index, so the order is part of what is tested.
TEST(DisplayCheck, XServerAddressesFromDisplay) {
  // The abstract and file forms carry the same text in Where and differ only in Kind; Port stays 0
  // for both, since only TCP uses it.
  const TServerAddress abstract0{TKind::Abstract, "/tmp/.X11-unix/X0", 0};
  const TServerAddress file0{TKind::Path, "/tmp/.X11-unix/X0", 0};
  const TServerAddress abstract12{TKind::Abstract, "/tmp/.X11-unix/X12", 0};
  const TServerAddress file12{TKind::Path, "/tmp/.X11-unix/X12", 0};
  // A screen number after the dot changes nothing: ":12.1" means display 12, hence port 6012. The
  // last colon splits host from display, so "inet6/::1:2" gives host "::1" and port 6002. A path
  // ending in ":0" is tried whole, then without that ending. ":60000" yields nothing, as 6000 +
  // 60000 = 66000 is past the highest port, 65535.
  const std::pair<const char*, TAddresses> cases[] = {
      {":0", {abstract0, file0, {TKind::Tcp, "localhost", 6000}}},
      {":12.1", {abstract12, file12, {TKind::Tcp, "localhost", 6012}}},
      {"unix:0", {abstract0, file0}},
      {"unix/:12", {abstract12, file12}},
      {"unix:0.0", {abstract0, file0}},
      {"localhost:10.0", {{TKind::Tcp, "localhost", 6010}}},
      {"server.example:3", {{TKind::Tcp, "server.example", 6003}}},
      {"tcp/server.example:3.2", {{TKind::Tcp, "server.example", 6003}}},
      {"tcp/:1", {{TKind::Tcp, "localhost", 6001}}},
      {"10.0.0.7:0", {{TKind::Tcp, "10.0.0.7", 6000}}},
      {"[::1]:2", {{TKind::Tcp, "::1", 6002}}},
      {"inet6/::1:2", {{TKind::Tcp, "::1", 6002}}},
      {"/tmp/.X11-unix/X0", {file0}},
      {"/private/tmp/launchd/org.xquartz:0",
       {{TKind::Path, "/private/tmp/launchd/org.xquartz:0", 0},
        {TKind::Path, "/private/tmp/launchd/org.xquartz", 0}}},
      // Nothing the toolkit could reach.
      {"", {}},
      {"0", {}},
      {":", {}},
      {":x", {}},
      {":1.", {}},
      {":1.x", {}},
      {":-1", {}},
      {":60000", {}},
      {"node::0", {}},
      {"decnet/node:0", {}},
  };
  for (const auto& [display, wanted] : cases) {
    const TAddresses got = XServerAddresses(display);
    // The sizes must match before the loop below indexes `wanted` by positions of `got`; a longer
    // `got` would read past its end. A mismatch ends the whole test, so later cases do not run.
    ASSERT_EQ(got.size(), wanted.size()) << display;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Kind, wanted[i].Kind) << display << " #" << i;
      EXPECT_EQ(got[i].Where, wanted[i].Where) << display << " #" << i;
      EXPECT_EQ(got[i].Port, wanted[i].Port) << display << " #" << i;
    }
  }
}

// A relative name is joined to the runtime folder with exactly one slash, and an unset or empty
// name falls back to "wayland-0". An absolute name needs no folder; a relative one without a
// folder, unset or empty, has no path at all.
TEST(DisplayCheck, WaylandSocketPath) {
  using O = std::optional<std::string>;
  const struct {
    O WaylandDisplay, RuntimeFolder, Wanted;
  } cases[] = {
      {"wayland-1", "/run/user/1000", "/run/user/1000/wayland-1"},
      {"wayland-1", "/run/user/1000/", "/run/user/1000/wayland-1"},
      {std::nullopt, "/run/user/1000", "/run/user/1000/wayland-0"},
      {"", "/run/user/1000", "/run/user/1000/wayland-0"},
      {"/srv/compositor.sock", std::nullopt, "/srv/compositor.sock"},
      {"wayland-1", std::nullopt, std::nullopt},
      {"wayland-1", "", std::nullopt},
  };
  // "(unset)" in the failure text keeps a missing variable apart from one set to the empty string,
  // which the table treats as separate inputs.
  for (const auto& c : cases)
    EXPECT_EQ(WaylandSocketPath(c.WaylandDisplay, c.RuntimeFolder), c.Wanted)
        << c.WaylandDisplay.value_or("(unset)") << " in " << c.RuntimeFolder.value_or("(unset)");
}

// With no platform named, X is tried in every case, and Wayland joins it when the session type
// says so in any letter case or WAYLAND_DISPLAY is set. A named platform replaces these hints:
// "xcb" gives X alone even in a Wayland session.
TEST(DisplayCheck, SessionsTheToolkitWillTry) {
  using O = std::optional<std::string>;
  // An empty optional means there is no session to ask about, which is a different answer from a
  // TSessionsToTry with both flags false.
  const std::optional<TSessionsToTry> none;
  const TSessionsToTry x{true, false}, wayland{false, true}, both{true, true};
  // Names are split at ";", trimmed, matched without regard to case and cut at ":", so " XCB " and
  // "xcb:nograb" both mean X. A list of only ";" names nothing and counts as unset. One platform
  // without a session is enough to empty the result, as "xcb;offscreen" shows.
  const struct {
    O Argument, Platform, SessionType, WaylandDisplay;
    std::optional<TSessionsToTry> Wanted;
  } cases[] = {
      {{}, {}, {}, {}, x},
      {{}, {}, "x11", {}, x},
      {{}, {}, "wayland", {}, both},
      {{}, {}, "Wayland", {}, both},
      {{}, {}, {}, "wayland-0", both},
      {{}, "xcb", "wayland", "wayland-0", x},
      {{}, "wayland", {}, {}, wayland},
      {{}, "wayland-egl", {}, {}, wayland},
      {{}, "wayland;xcb", {}, {}, both},
      {{}, " XCB ", {}, {}, x},
      {{}, "xcb:nograb", {}, {}, x},
      {{}, ";", {}, {}, x},
      // Any other platform opens no session of its own: nothing to ask.
      {{}, "offscreen", {}, {}, none},
      {{}, "minimal", {}, {}, none},
      {{}, "vnc:size=800x600", {}, {}, none},
      {{}, "xcb;offscreen", {}, {}, none},
      // -platform outweighs QT_QPA_PLATFORM, as in the toolkit.
      {"offscreen", "xcb", {}, {}, none},
      {"xcb", "offscreen", {}, {}, x},
      {"wayland", "xcb", {}, {}, wayland},
      {"", "offscreen", {}, {}, none},
  };
  for (const auto& c : cases) {
    // A fresh environment for each case keeps a variable set by one row from leaking into the
    // next.
    TSessionEnvironment environment;
    environment.Platform = c.Platform;
    environment.SessionType = c.SessionType;
    environment.WaylandDisplay = c.WaylandDisplay;
    EXPECT_EQ(SessionsToTry(c.Argument, environment), c.Wanted)
        << "-platform " << c.Argument.value_or("(none)") << ", QT_QPA_PLATFORM "
        << c.Platform.value_or("(unset)") << ", XDG_SESSION_TYPE "
        << c.SessionType.value_or("(unset)") << ", WAYLAND_DISPLAY "
        << c.WaylandDisplay.value_or("(unset)");
  }
}

// A socket at `path`, listening or, once `Close` is called, left behind with nobody there.
class TLocalServer {
 public:
  // Listening is enough for a client's connect to succeed: the system queues the connection, and
  // nothing here ever accepts it.
  explicit TLocalServer(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the copy stops one byte short, so the path stays
    // null-terminated whatever its length.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Bound becomes true only if both calls succeed; a failed socket() leaves -1 in fd_, which
    // makes bind fail too, so this one flag covers all three steps.
    Bound = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd_, 4) == 0;
  }
  ~TLocalServer() { Close(); }
  // Closing the descriptor does not remove the socket's file, which is what the test needs to
  // imitate a server that ended. Setting fd_ to -1 makes a second call harmless, so the destructor
  // may follow an explicit Close without closing a number reused elsewhere.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool Bound = false;

 private:
  int fd_;
};

// The steps share one command line and one environment, each changing a little of what the
// previous one left, so their order matters.
TEST(DisplayCheck, OnlyASocketThatIsListenedOnIsADisplay) {
  // Declared before the servers, the folder is destroyed after them and outlives the sockets bound
  // inside it.
  const lumivex::test_support::TTempFolder folder;
  const std::string x = folder.File("X");
  const std::string wayland = folder.File("wayland-7");
  TLocalServer xServer(x), compositor(wayland);
  ASSERT_TRUE(xServer.Bound && compositor.Bound);
  TCommandLine line;
  TSessionEnvironment environment;
  // The compositor is named below by the relative "wayland-7", which leads to its socket only
  // through this folder.
  environment.RuntimeFolder = folder.Folder().string();

  environment.Display = x;
  EXPECT_TRUE(DisplayAnswers(line, environment));
  // Neither a Wayland variable nor a session type is set yet, so X is the only session tried and
  // its missing socket decides the answer.
  environment.Display = folder.File("nothing");
  EXPECT_FALSE(DisplayAnswers(line, environment));
  line.Display = x;  // -display has its say over DISPLAY
  EXPECT_TRUE(DisplayAnswers(line, environment));
  // Without this reset the working -display would hide DISPLAY, which must point at nothing for
  // the Wayland steps to prove anything.
  line.Display.reset();

  // Both sessions are now tried; X still fails, so this shows that one answering session is
  // enough.
  environment.WaylandDisplay = "wayland-7";
  EXPECT_TRUE(DisplayAnswers(line, environment));
  // Restricting the platform to X turns the answer to false although the compositor is still
  // listening.
  line.Platform = "xcb";
  EXPECT_FALSE(DisplayAnswers(line, environment));
  // This platform opens no session, so there is nothing to probe and the answer is true.
  line.Platform = "offscreen";
  EXPECT_TRUE(DisplayAnswers(line, environment));
  line.Platform = "wayland";
  EXPECT_TRUE(DisplayAnswers(line, environment));

  // The files stay, with no one listening: what a server that ended leaves behind.
  xServer.Close();
  compositor.Close();
  line.Platform.reset();
  // DISPLAY goes back to the path that answered at the start; only the closed descriptor differs,
  // so the file's existence cannot be what counts.
  environment.Display = x;
  EXPECT_FALSE(DisplayAnswers(line, environment));
  environment.WaylandSocket = "3";  // an open connection handed down is the toolkit's to use
  EXPECT_TRUE(DisplayAnswers(line, environment));
}

TEST(DisplayCheck, UnavailablePlatformMessage) {
  EXPECT_EQ(UnavailablePlatformMessage("nosuch").toStdString(),
            "lumivex3d : la plate-forme graphique \"nosuch\" n'est pas disponible.");
}

// The folders come in search order: the override folder itself and its "platforms", then
// "platforms" under each QT_PLUGIN_PATH entry, then the toolkit's, then the program's. The whole
// list is compared, order included.
TEST(DisplayCheck, PlatformPluginFolders) {
  using O = std::optional<std::string>;
  using TFolders = std::vector<std::string>;
  const std::string qt = "/usr/lib/qt6/plugins";
  const TFolders usual{"/usr/lib/qt6/plugins/platforms", "/opt/lumivex/platforms"};
  // A trailing slash makes no difference, and an empty program folder adds no entry. In
  // "/x:/y/::rel" the empty piece between the two colons is skipped and the relative "rel" is kept
  // as written. An empty argument leaves the variable in force.
  const struct {
    O Argument, PlatformPluginPath, PluginPath;
    std::string ProgramFolder;
    TFolders Wanted;
  } cases[] = {
      {{}, {}, {}, "/opt/lumivex/", usual},
      {{}, {}, {}, "/opt/lumivex", usual},
      {{}, {}, {}, "", {"/usr/lib/qt6/plugins/platforms"}},
      {{}, "/p", {}, "/opt/lumivex/", {"/p", "/p/platforms", usual[0], usual[1]}},
      // -platformpluginpath outweighs the variable, as in the toolkit.
      {"/a", "/p", {}, "/opt/lumivex/", {"/a", "/a/platforms", usual[0], usual[1]}},
      {"", "/p", {}, "/opt/lumivex/", {"/p", "/p/platforms", usual[0], usual[1]}},
      {{},
       {},
       "/x:/y/::rel",
       "/opt/lumivex/",
       {"/x/platforms", "/y/platforms", "rel/platforms", usual[0], usual[1]}},
  };
  for (const auto& c : cases) {
    TSessionEnvironment environment;
    environment.PlatformPluginPath = c.PlatformPluginPath;
    environment.PluginPath = c.PluginPath;
    // The toolkit's folder is passed in as a fixed string, so the expected lists do not depend on
    // where Qt is installed.
    EXPECT_EQ(PlatformPluginFolders(c.Argument, environment, qt, c.ProgramFolder), c.Wanted)
        << "-platformpluginpath " << c.Argument.value_or("(none)")
        << ", QT_QPA_PLATFORM_PLUGIN_PATH " << c.PlatformPluginPath.value_or("(unset)")
        << ", QT_PLUGIN_PATH " << c.PluginPath.value_or("(unset)") << ", program in "
        << c.ProgramFolder;
  }
}

// The result is the platform to blame, or nothing if one can be used or the plugins are not the
// cause. The name keeps the user's letter case but loses spaces and options: "NoSuch:opt=1" gives
// "NoSuch".
TEST(DisplayCheck, UnavailablePlatform) {
  using O = std::optional<std::string>;
  const std::set<std::string> all{"xcb", "wayland", "wayland-egl", "offscreen", "minimal"};
  const std::set<std::string> noWayland{"xcb", "offscreen", "minimal"};
  const std::set<std::string> nothing;
  // Here `none` means that neither session answered, not that there was none to ask.
  const TSessionsToTry none{false, false}, x{true, false}, wayland{false, true}, both{true, true};
  // For "wayland;xcb" without a Wayland plugin, the answering session decides. If X answers, xcb
  // has its plugin and nothing is reported; if only Wayland answers, xcb is no way out and
  // "wayland" is named. When several names have no plugin, the first is reported, as in " nosuch
  // ;alsonot".
  const struct {
    O Argument, Platform, WaylandDisplay;
    TSessionsToTry Answering;
    std::set<std::string> Keys;
    O Wanted;
  } cases[] = {
      {"nosuch", {}, {}, none, all, "nosuch"},
      {{}, "nosuch", {}, none, all, "nosuch"},
      {"NoSuch:opt=1", {}, {}, none, all, "NoSuch"},
      {" nosuch ;alsonot", {}, {}, none, all, "nosuch"},
      // -platform outweighs QT_QPA_PLATFORM, as in the toolkit, unless it is empty.
      {"nosuch", "offscreen", {}, none, all, "nosuch"},
      {"offscreen", "nosuch", {}, none, all, {}},
      {"", "nosuch", {}, none, all, "nosuch"},
      // Keys match whatever their case, options aside.
      {"OffScreen", {}, {}, none, all, {}},
      {"minimal:enable_fonts", {}, {}, none, all, {}},
      // The toolkit goes on to the next platform named when one has no plugin.
      {"nosuch;offscreen", {}, {}, none, all, {}},
      {{}, "wayland;xcb", {}, x, noWayland, {}},
      // ... but not to one whose session does not answer: then the missing plugin is the cause.
      {{}, "wayland;xcb", {}, wayland, noWayland, "wayland"},
      {{}, "wayland", {}, wayland, noWayland, "wayland"},
      {{}, "wayland-egl", {}, wayland, all, {}},
      {{}, "wayland", {}, wayland, all, {}},
      // With none named, the toolkit's own choice: Wayland first where WAYLAND_DISPLAY is set,
      // then X.
      {{}, {}, {}, x, all, {}},
      {{}, {}, {}, x, nothing, "xcb"},
      {{}, {}, "wayland-0", wayland, noWayland, "wayland"},
      {{}, {}, "wayland-0", both, noWayland, {}},
      {{}, {}, "wayland-0", wayland, all, {}},
      {{}, ";", "wayland-0", wayland, noWayland, "wayland"},
      // Every plugin there, no session answering: not this check's to say.
      {{}, {}, "wayland-0", none, all, {}},
      {"xcb", {}, {}, none, all, {}},
  };
  for (const auto& c : cases) {
    TSessionEnvironment environment;
    environment.Platform = c.Platform;
    environment.WaylandDisplay = c.WaylandDisplay;
    EXPECT_EQ(UnavailablePlatform(c.Argument, environment, c.Answering, c.Keys), c.Wanted)
        << "-platform " << c.Argument.value_or("(none)") << ", QT_QPA_PLATFORM "
        << c.Platform.value_or("(unset)") << ", WAYLAND_DISPLAY "
        << c.WaylandDisplay.value_or("(unset)") << ", answering X " << c.Answering.X << " Wayland "
        << c.Answering.Wayland << ", " << c.Keys.size() << " keys";
  }
}

// The toolkit's own plugins, read from their metadata; a file named as a plugin is not one.
TEST(DisplayCheck, PlatformPluginKeysComeFromThePlugins) {
  // This reads the plugins of the Qt the test runs with, so that installation must provide the
  // offscreen, minimal and xcb platforms.
  const std::string platforms =
      QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
  const std::set<std::string> keys = PlatformPluginKeys({platforms});
  EXPECT_TRUE(keys.contains("offscreen"));
  EXPECT_TRUE(keys.contains("minimal"));
  EXPECT_TRUE(keys.contains("xcb"));
  EXPECT_FALSE(keys.contains("nosuch"));

  const lumivex::test_support::TTempFolder folder;
  // The temporary stream is destroyed at the end of this statement, so the text is written out
  // before the folder is scanned.
  std::ofstream(folder.File("libqfake.so")) << "not a plugin\n";
  // A folder that does not exist adds no keys and is no error, just like a file without plugin
  // metadata.
  EXPECT_TRUE(PlatformPluginKeys({folder.Folder().string(), folder.File("missing")}).empty());
}

}  // namespace
