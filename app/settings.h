// The user's settings: one file, $XDG_CONFIG_HOME/lumivex3d/lumivex3d.conf (by default
// ~/.config/lumivex3d/lumivex3d.conf), in QSettings' INI form, the store of
// QSettings("lumivex3d", "lumivex3d"). This unit alone opens it. Its keys are named here and
// documented, each with what it holds and its default, in the manual page's FILES section.
//
// Every read names its default, and for a number its range: a missing key, a value of another
// kind, out of range or unreadable, and a file that cannot be read all read as the default. So a
// fresh or hand-spoilt file gives the window as laid out, never a state it cannot show; where
// the command line says otherwise, the command line wins.
#pragma once

#include <QAnyStringView>
#include <QString>
#include <QVariant>
#include <cstdint>

// The keys.
namespace SettingKey {
// The folder the point-file and picture dialogs start in; by default the home folder.
inline constexpr char LastFolder[] = "LastFolder";
// The most points an opened file brings, 1 to 4 294 967 295; by default 50 000 000. The command
// line's --max-points wins over it; the memory available may allow fewer.
inline constexpr char MaxPoints[] = "MaxPoints";
// Whether the plain wheel zooms about the pointer as Ctrl+wheel does; by default false (it steps
// the zoom by one).
inline constexpr char ProportionalWheel[] = "View/ProportionalWheel";
// Whether the set is seen in perspective; by default false (the oblique view).
inline constexpr char Perspective[] = "View/Perspective";
// Whether hidden points are hidden, one choice per view: by default false in the oblique view
// and true in perspective.
inline constexpr char HideOblique[] = "View/HideOblique";
inline constexpr char HidePerspective[] = "View/HidePerspective";
// The side of the "1 point" tracer's square, 1 to 9 pixels; by default 1.
inline constexpr char PointSize[] = "View/PointSize";
// The last curve drawn by « Courbe paramétrique… », as typed: its three formulas and the three
// numbers of its range; by default the first example, the hypotrochoid.
inline constexpr char CurveX[] = "Curve/X";
inline constexpr char CurveY[] = "Curve/Y";
inline constexpr char CurveZ[] = "Curve/Z";
inline constexpr char CurveFrom[] = "Curve/From";
inline constexpr char CurveTo[] = "Curve/To";
inline constexpr char CurveStep[] = "Curve/Step";
}  // namespace SettingKey

inline constexpr std::uint64_t DefaultMaxPoints = 50'000'000;

// The file the settings live in, as a path.
QString SettingsFile();

// "true" or "false" (as the settings write them, in any case), or "1" or "0"; else `fallback`.
bool ReadBool(QAnyStringView key, bool fallback);
// A whole number in decimal digits, with an optional sign, within [min, max]; else `fallback`.
int ReadInteger(QAnyStringView key, int min, int max, int fallback);
// The same for counts beyond an int's range.
std::uint64_t ReadCount(QAnyStringView key, std::uint64_t min, std::uint64_t max,
                        std::uint64_t fallback);
// The MaxPoints key: a count within 1 .. 4 294 967 295, else DefaultMaxPoints.
std::uint32_t ReadMaxPoints();
// The text kept; `fallback` when there is none or the value is no single text (a list).
QString ReadString(QAnyStringView key, const QString& fallback = QString());

// Keeps `value` under `key` for the next reads and the next runs.
void WriteSetting(QAnyStringView key, const QVariant& value);
