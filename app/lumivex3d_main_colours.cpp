// The « Couleurs » submenu of the picture's menu: how the points are coloured, one mode at a
// time. The modes are the core's (scene/colour_modes.h); the entries only show and choose them.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <array>

#include "lumivex3d_main.h"

namespace {

struct TColourEntry {
  lumivex::TColourMode Mode;
  const char* Name;  // for tests and assistive tools
  const char* Text;  // UTF-8
};

// In the order of lumivex::TColourMode, which indexes TWdMain::colourActions_.
constexpr std::array<TColourEntry, 4> ColourEntries = {{
    {lumivex::TColourMode::Hues, "AcTeintes", "Teintes"},
    {lumivex::TColourMode::FileColours, "AcCouleursFichier", "Couleurs du fichier"},
    {lumivex::TColourMode::Height, "AcSelonHauteur", "Selon la hauteur"},
    {lumivex::TColourMode::Intensity, "AcSelonIntensite", "Selon l'intensité"},
}};

std::size_t IndexOf(lumivex::TColourMode mode) { return static_cast<std::size_t>(mode); }

}  // namespace

void TWdMain::SetUpColourMenu() {
  colourMenu_ = new QMenu(QStringLiteral("Couleurs"), pictureMenu_);
  colourMenu_->setObjectName(QStringLiteral("MnCouleurs"));
  colourMenu_->menuAction()->setObjectName(QStringLiteral("AcCouleurs"));
  auto* group = new QActionGroup(colourMenu_);
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  for (const TColourEntry& entry : ColourEntries) {
    QAction* action = colourMenu_->addAction(QString::fromUtf8(entry.Text));
    action->setObjectName(QString::fromLatin1(entry.Name));
    action->setCheckable(true);
    group->addAction(action);
    // Also when the entry is checked already: the height is then taken again, from the set as
    // it has turned since.
    connect(action, &QAction::triggered, this,
            [this, mode = entry.Mode] { ChooseColourMode(mode); });
    colourActions_[IndexOf(entry.Mode)] = action;
  }
  AddToPictureMenu(TMenuGroup::Look, colourMenu_->menuAction());
  ShowColourModes();
}

void TWdMain::ChooseColourMode(lumivex::TColourMode mode) {
  SetColourMode(mode);
  DrawScene();
}

void TWdMain::ShowColourModes() {
  for (const TColourEntry& entry : ColourEntries) {
    QAction* action = colourActions_[IndexOf(entry.Mode)];
    action->setEnabled(lumivex::ColourModeAvailable(scene_.Fields, entry.Mode));
    action->setChecked(entry.Mode == colourMode_);
  }
}
