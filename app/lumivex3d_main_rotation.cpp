// The automatic rotation of TWdMain: its seven timers, the seven panels that start and stop them,
// their handlers, and the rule that at most one rotation runs at a time.
#include <QTimer>

#include "lumivex3d_main.h"

namespace {

constexpr int RotationInterval = 100;  // ms between two ticks of an automatic rotation

// Only position `index` (0 = XYZ, then X-, X+, Y-, Y+, Z-, Z+) on.
std::array<bool, TWdMain::AutoRotationCount> OnlyOn(std::size_t index) {
  std::array<bool, TWdMain::AutoRotationCount> flags{};
  flags[index] = true;
  return flags;
}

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
}

std::array<QTimer*, TWdMain::AutoRotationCount> TWdMain::Timers() const {
  return {TiRotXYZ, TiRotXMoins, TiRotXPlus, TiRotYMoins, TiRotYPlus, TiRotZMoins, TiRotZPlus};
}

std::array<TClickPanel*, TWdMain::AutoRotationCount> TWdMain::AutoPanels() const {
  return {ui.PaAutoXYZ,   ui.PaAutoXMoins, ui.PaAutoXPlus, ui.PaAutoYMoins,
          ui.PaAutoYPlus, ui.PaAutoZMoins, ui.PaAutoZPlus};
}

void TWdMain::ApplyTimers(const TFlags& on) {
  const auto timers = Timers();
  for (std::size_t i = 0; i < timers.size(); ++i) {
    // start() on a running timer would restart its interval: leave a timer in its state alone.
    if (on[i] && !timers[i]->isActive()) timers[i]->start();
    if (!on[i] && timers[i]->isActive()) timers[i]->stop();
  }
}

void TWdMain::ApplyAutoPanels(const TFlags& on) {
  const auto panels = AutoPanels();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    panels[i]->SetColour(on[i] ? lumivex::clLime : lumivex::clCream);
    panels[i]->SetChecked(on[i]);
  }
}

void TWdMain::SetTimers(bool xyz, bool xMoins, bool xPlus, bool yMoins, bool yPlus, bool zMoins,
                        bool zPlus) {
  ApplyTimers({xyz, xMoins, xPlus, yMoins, yPlus, zMoins, zPlus});
}

void TWdMain::SetAutoPanels(bool xyz, bool xMoins, bool xPlus, bool yMoins, bool yPlus, bool zMoins,
                            bool zPlus) {
  ApplyAutoPanels({xyz, xMoins, xPlus, yMoins, yPlus, zMoins, zPlus});
}

void TWdMain::StopAllRotation() {
  ApplyTimers({});
  ApplyAutoPanels({});
}

void TWdMain::FormClose() { TiRotXYZ->stop(); }

void TWdMain::ToggleAutoRotation(int selector) {
  // Position 0 is the combined rotation, which has its own panel handler.
  if (selector < 1 || selector >= static_cast<int>(AutoRotationCount)) return;
  const auto index = static_cast<std::size_t>(selector);
  ApplyAutoPanels({});
  if (Timers()[index]->isActive()) {
    ApplyTimers({});
    return;
  }
  ApplyAutoPanels(OnlyOn(index));
  ApplyTimers(OnlyOn(index));
}

void TWdMain::PaAutoXYZClick() {
  if (TiRotXYZ->isActive()) {
    TiRotXYZ->stop();
    ApplyAutoPanels({});
    return;
  }
  ApplyTimers(OnlyOn(0));
  ApplyAutoPanels(OnlyOn(0));
}

// ---- Handlers ---------------------------------------------------------------------------------

void TWdMain::PaAutoXMoinsClick() { ToggleAutoRotation(1); }
void TWdMain::PaAutoXPlusClick() { ToggleAutoRotation(2); }
void TWdMain::PaAutoYMoinsClick() { ToggleAutoRotation(3); }
void TWdMain::PaAutoYPlusClick() { ToggleAutoRotation(4); }
void TWdMain::PaAutoZMoinsClick() { ToggleAutoRotation(5); }
void TWdMain::PaAutoZPlusClick() { ToggleAutoRotation(6); }

// On Z the "Auto -" panel turns by minus one degree and "Auto+" by plus one, the other way round
// from X and Y.
void TWdMain::TiRotXMoinsTimer() { RotateScene(lumivex::axX, lumivex::PlusOneDegree); }
void TWdMain::TiRotXPlusTimer() { RotateScene(lumivex::axX, lumivex::MinusOneDegree); }
void TWdMain::TiRotYMoinsTimer() { RotateScene(lumivex::axY, lumivex::PlusOneDegree); }
void TWdMain::TiRotYPlusTimer() { RotateScene(lumivex::axY, lumivex::MinusOneDegree); }
void TWdMain::TiRotZMoinsTimer() { RotateScene(lumivex::axZ, lumivex::MinusOneDegree); }
void TWdMain::TiRotZPlusTimer() { RotateScene(lumivex::axZ, lumivex::PlusOneDegree); }

void TWdMain::TiRotXYZTimer() {
  RotateScene(lumivex::axX, lumivex::MinusOneDegree);
  RotateScene(lumivex::axY, lumivex::MinusOneDegree);
  RotateScene(lumivex::axZ, lumivex::MinusOneDegree);
}
