// The captions of the laid-out window in the fonts that this machine really gives it: each must
// come from an intended family and fit inside its control. A machine without the fonts the
// set-up installs fails here rather than showing cut captions.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QToolTip>

#include "window_fixture.h"

namespace {

QStringList Families(const std::array<const char*, 2>& names) {
  return {QString::fromLatin1(names[0]), QString::fromLatin1(names[1])};
}

// The width the style leaves for the caption of a control.
int InnerWidth(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control))
    return label->contentsRect().width() - 2 * label->margin();
  if (const auto* box = qobject_cast<const QAbstractButton*>(control);
      box != nullptr &&
      (qobject_cast<const QCheckBox*>(box) || qobject_cast<const QRadioButton*>(box))) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const auto element = qobject_cast<const QCheckBox*>(box) ? QStyle::SE_CheckBoxContents
                                                             : QStyle::SE_RadioButtonContents;
    return box->style()->subElementRect(element, &option, box).width();
  }
  // A tool button draws its caption inside its frame.
  const int frame = control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
  return control->width() - 2 * frame;
}

QString Caption(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return QString();
}

TEST_F(WindowTest, Fonts_EveryCaptionFitsInTheFamilyActuallyResolved) {
  const QStringList rotationNames = {"SpRotXMoins",  "SpRotXPlus",   "SpX90",       "SpRotYMoins",
                                     "SpY90",        "SpRotZMoins",  "SpZ90",       "PaAutoXYZ",
                                     "PaAutoXMoins", "PaAutoYMoins", "PaAutoZMoins"};
  int measured = 0;
  for (QWidget* control : Control<QWidget>("Pa2")->findChildren<QWidget*>()) {
    const QString caption = Caption(control);
    if (caption.isEmpty()) continue;
    const std::string name = control->objectName().toStdString();
    const QStringList intended = rotationNames.contains(control->objectName())
                                     ? Families(TWdMain::RotationFamilies)
                                     : Families(TWdMain::DefaultFamilies);
    const QFontInfo resolved(control->font());
    EXPECT_TRUE(intended.contains(resolved.family()))
        << name << " gets the family \"" << resolved.family().toStdString() << "\", not one of "
        << intended.join(", ").toStdString();
    const int width = QFontMetrics(control->font()).horizontalAdvance(caption);
    EXPECT_LE(width, InnerWidth(control))
        << name << ": \"" << caption.toStdString() << "\" is " << width << " px in "
        << resolved.family().toStdString() << " " << resolved.pixelSize() << " px";
    ++measured;
  }
  // 5 labels, 7 panels, 20 captioned buttons, 3 radio buttons and 2 check boxes.
  EXPECT_EQ(measured, 37);
}

// Menus, tooltips and dialogs are windows of their own: they take the application's font, which
// must be the window's.
TEST_F(WindowTest, Fonts_MenusTooltipsAndDialogsTakeTheWindowsFont) {
  const QFontInfo standard(window->font());
  ASSERT_TRUE(Families(TWdMain::DefaultFamilies).contains(standard.family()))
      << standard.family().toStdString();
  ASSERT_EQ(standard.pixelSize(), 12);
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Lumivex 3D"), QStringLiteral("Texte"),
                  QMessageBox::Ok, window.get());
  QFileDialog dialog(window.get());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QProgressDialog progress(window.get());
  const std::pair<const char*, QFont> fonts[] = {
      {"the application", QApplication::font()},
      {"the picture's menu", window->PictureMenu()->font()},
      {"the colours' submenu", Control<QMenu>("MnCouleurs")->font()},
      {"tooltips", QToolTip::font()},
      {"a message box", box.font()},
      {"a message box's text", box.findChild<QLabel*>()->font()},
      {"the file dialog", dialog.font()},
      {"the progress dialog", progress.font()},
  };
  for (const auto& [what, font] : fonts) {
    const QFontInfo resolved(font);
    EXPECT_EQ(resolved.family(), standard.family()) << what;
    EXPECT_EQ(resolved.pixelSize(), standard.pixelSize()) << what;
  }
}

// A machine that already had the fonts would hide a set-up that forgot them.
TEST(SetUp, InstallsTheFontsTheWindowAsksForToRunIt) {
  QFile script(QStringLiteral(LUMIVEX_SOURCE_DIR "/tools/install-deps.sh"));
  ASSERT_TRUE(script.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString text = QString::fromUtf8(script.readAll());
  const QRegularExpressionMatch run =
      QRegularExpression(QStringLiteral("\\nrun=\\(([^)]*)\\)")).match(text);
  ASSERT_TRUE(run.hasMatch()) << "no run=( ... ) list of packages";
  const QStringList packages =
      run.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (const char* package : {"fonts-crosextra-carlito", "fonts-crosextra-caladea"})
    EXPECT_TRUE(packages.contains(QString::fromLatin1(package))) << package;
}

}  // namespace
