// The automatic rotation of TWdMain: its seven timers, the seven panels that start and stop them,
// and their handlers. What each event does to the timers and panels is the core's rule
// (scene/auto_rotation.h): the window reads the flags from its timers and panels, hands them to the
// rule with the event, and writes back what the rule gives.
#include <QTimer>

#include "lumivex3d_main.h"

namespace {

constexpr int RotationInterval = 100;  // ms between two ticks of an automatic rotation

}  // namespace

void TWdMain::MakeTimers() {
  const std::pair<QTimer**, const char*> timers[] = {
      {&TiRotXYZ, "TiRotXYZ"},       {&TiRotXMoins, "TiRotXMoins"}, {&TiRotXPlus, "TiRotXPlus"},
      {&TiRotYMoins, "TiRotYMoins"}, {&TiRotYPlus, "TiRotYPlus"},   {&TiRotZMoins, "TiRotZMoins"},
      {&TiRotZPlus, "TiRotZPlus"}};
  for (const auto& [timer, name] : timers) {
    *timer = new QTimer(this);
    (*timer)->setObjectName(QString::fromLatin1(name));
    (*timer)->setInterval(RotationInterval);
  }
  TiSettle = new QTimer(this);
  TiSettle->setObjectName(QStringLiteral("TiSettle"));
  TiSettle->setSingleShot(true);
  TiSettle->setInterval(lumivex::SettleDelay);
}

void TWdMain::ConnectAutoRotation() {
  connect(ui.PaAutoXMoins, &TClickPanel::clicked, this, &TWdMain::PaAutoXMoinsClick);
  connect(ui.PaAutoXPlus, &TClickPanel::clicked, this, &TWdMain::PaAutoXPlusClick);
  connect(ui.PaAutoYMoins, &TClickPanel::clicked, this, &TWdMain::PaAutoYMoinsClick);
  connect(ui.PaAutoYPlus, &TClickPanel::clicked, this, &TWdMain::PaAutoYPlusClick);
  connect(ui.PaAutoZMoins, &TClickPanel::clicked, this, &TWdMain::PaAutoZMoinsClick);
  connect(ui.PaAutoZPlus, &TClickPanel::clicked, this, &TWdMain::PaAutoZPlusClick);
  connect(ui.PaAutoXYZ, &TClickPanel::clicked, this, &TWdMain::PaAutoXYZClick);
  connect(TiRotXYZ, &QTimer::timeout, this, &TWdMain::TiRotXYZTimer);
  connect(TiRotXMoins, &QTimer::timeout, this, &TWdMain::TiRotXMoinsTimer);
  connect(TiRotXPlus, &QTimer::timeout, this, &TWdMain::TiRotXPlusTimer);
  connect(TiRotYMoins, &QTimer::timeout, this, &TWdMain::TiRotYMoinsTimer);
  connect(TiRotYPlus, &QTimer::timeout, this, &TWdMain::TiRotYPlusTimer);
  connect(TiRotZMoins, &QTimer::timeout, this, &TWdMain::TiRotZMoinsTimer);
  connect(TiRotZPlus, &QTimer::timeout, this, &TWdMain::TiRotZPlusTimer);
  connect(TiSettle, &QTimer::timeout, this, &TWdMain::SettleAfterMotion);
}

std::array<QTimer*, TWdMain::AutoRotationCount> TWdMain::Timers() const {
  return {TiRotXYZ, TiRotXMoins, TiRotXPlus, TiRotYMoins, TiRotYPlus, TiRotZMoins, TiRotZPlus};
}

std::array<TClickPanel*, TWdMain::AutoRotationCount> TWdMain::AutoPanels() const {
  return {ui.PaAutoXYZ,   ui.PaAutoXMoins, ui.PaAutoXPlus, ui.PaAutoYMoins,
          ui.PaAutoYPlus, ui.PaAutoZMoins, ui.PaAutoZPlus};
}

void TWdMain::SetTimers(bool xyz, bool xMoins, bool xPlus, bool yMoins, bool yPlus, bool zMoins,
                        bool zPlus) {
  const lumivex::TAutoFlags on{xyz, xMoins, xPlus, yMoins, yPlus, zMoins, zPlus};
  const auto timers = Timers();
  for (std::size_t i = 0; i < timers.size(); ++i) {
    // start() on a running timer would restart its interval: leave a timer in its state alone.
    if (on[i] && !timers[i]->isActive()) timers[i]->start();
    if (!on[i] && timers[i]->isActive()) timers[i]->stop();
  }
}

void TWdMain::SetAutoPanels(bool xyz, bool xMoins, bool xPlus, bool yMoins, bool yPlus, bool zMoins,
                            bool zPlus) {
  const lumivex::TAutoFlags on{xyz, xMoins, xPlus, yMoins, yPlus, zMoins, zPlus};
  const auto panels = AutoPanels();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    panels[i]->SetColour(on[i] ? lumivex::clLime : lumivex::clCream);
    panels[i]->SetChecked(on[i]);
  }
}

lumivex::TAutoRotation TWdMain::AutoRotation() const {
  lumivex::TAutoRotation state;
  const auto timers = Timers();
  const auto panels = AutoPanels();
  for (std::size_t i = 0; i < AutoRotationCount; ++i) {
    state.Timers[i] = timers[i]->isActive();
    state.Panels[i] = panels[i]->Colour() == lumivex::clLime;
  }
  return state;
}

void TWdMain::ApplyAutoRotation(const lumivex::TAutoRotationEvent& event) {
  const lumivex::TAutoRotation before = AutoRotation();
  const lumivex::TAutoRotation after = before.After(event);
  const lumivex::TAutoFlags& t = after.Timers;
  SetTimers(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
  const lumivex::TAutoFlags& p = after.Panels;
  SetAutoPanels(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
  // A rotation that stops leaves the set standing: the table takes its turns at once.
  if (lumivex::RunningAutoRotation(before.Timers) && !lumivex::RunningAutoRotation(after.Timers))
    SettleAfterMotion();
}

void TWdMain::PauseAutoRotation() {
  pausedRotation_ = AutoRotation().Timers;
  SetTimers(false, false, false, false, false, false, false);
}

void TWdMain::ResumeAutoRotation() {
  const lumivex::TAutoFlags t = pausedRotation_;
  pausedRotation_ = {};
  // A window closed meanwhile has nothing to turn for.
  if (!isVisible()) return;
  SetTimers(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
}

void TWdMain::FormClose() { ApplyAutoRotation({TAutoKind::Close}); }

void TWdMain::ToggleAutoRotation(lumivex::TAutoAxis axis) {
  ApplyAutoRotation(lumivex::TAutoRotationEvent::Toggle(axis));
}

void TWdMain::PaAutoXYZClick() { ApplyAutoRotation({TAutoKind::ToggleXYZ}); }

// ---- Handlers ---------------------------------------------------------------------------------

void TWdMain::PaAutoXMoinsClick() { ToggleAutoRotation(lumivex::TAutoAxis::XMoins); }
void TWdMain::PaAutoXPlusClick() { ToggleAutoRotation(lumivex::TAutoAxis::XPlus); }
void TWdMain::PaAutoYMoinsClick() { ToggleAutoRotation(lumivex::TAutoAxis::YMoins); }
void TWdMain::PaAutoYPlusClick() { ToggleAutoRotation(lumivex::TAutoAxis::YPlus); }
void TWdMain::PaAutoZMoinsClick() { ToggleAutoRotation(lumivex::TAutoAxis::ZMoins); }
void TWdMain::PaAutoZPlusClick() { ToggleAutoRotation(lumivex::TAutoAxis::ZPlus); }

// A step of an automatic rotation moves the set.
void TWdMain::AutoStep(lumivex::TAxis axis, double angle) {
  RotateScene(axis, angle, lumivex::TMotion::Moving);
}

// On Z the "Auto -" panel turns by minus one degree and "Auto+" by plus one, the other way round
// from X and Y.
void TWdMain::TiRotXMoinsTimer() { AutoStep(lumivex::axX, lumivex::PlusOneDegree); }
void TWdMain::TiRotXPlusTimer() { AutoStep(lumivex::axX, lumivex::MinusOneDegree); }
void TWdMain::TiRotYMoinsTimer() { AutoStep(lumivex::axY, lumivex::PlusOneDegree); }
void TWdMain::TiRotYPlusTimer() { AutoStep(lumivex::axY, lumivex::MinusOneDegree); }
void TWdMain::TiRotZMoinsTimer() { AutoStep(lumivex::axZ, lumivex::MinusOneDegree); }
void TWdMain::TiRotZPlusTimer() { AutoStep(lumivex::axZ, lumivex::PlusOneDegree); }

void TWdMain::TiRotXYZTimer() {
  AutoStep(lumivex::axX, lumivex::MinusOneDegree);
  AutoStep(lumivex::axY, lumivex::MinusOneDegree);
  AutoStep(lumivex::axZ, lumivex::MinusOneDegree);
}
