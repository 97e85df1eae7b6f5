// The manual page against the window it documents: every key of every command the window has
// is named in the page's KEYS AND MOUSE section, so a key added without a word there is caught.
#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "window_fixture.h"

namespace {

// The section's lines, from its heading to the next one.
QStringList KeysSection(const QString& page) {
  QStringList section;
  bool inside = false;
  for (const QString& line : page.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String(".SH"))) {
      inside = line.contains(QLatin1String("KEYS AND MOUSE"));
      continue;
    }
    if (inside) section << line;
  }
  return section;
}

// The text a tag line shows: ".BR Ctrl++ " (or " Ctrl+= "), " Ctrl+\-" reads
// "Ctrl++ (or Ctrl+=), Ctrl+-".
QString ShownText(const QString& line) {
  QString rest = line;
  if (rest.startsWith(QLatin1Char('.'))) rest = rest.section(QLatin1Char(' '), 1);
  QString shown;
  static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
  for (const QRegularExpressionMatch& m : argument.globalMatch(rest))
    shown += m.captured(1).isNull() ? m.captured(2) : m.captured(1);
  return shown.replace(QLatin1String("\\-"), QLatin1String("-"));
}

// The keys the section names: each tag line's names, split at ", ", " (or ", ")" and "N to M"
// for a run of digits.
QSet<QString> NamedKeys(const QStringList& section) {
  QSet<QString> named;
  for (qsizetype i = 0; i + 1 < section.size(); ++i) {
    if (section[i] != QLatin1String(".TP")) continue;
    const QString tag = ShownText(section[i + 1]);
    static const QRegularExpression digits(QStringLiteral("^(\\d) to (\\d)$"));
    if (const QRegularExpressionMatch run = digits.match(tag); run.hasMatch()) {
      for (int d = run.captured(1).toInt(); d <= run.captured(2).toInt(); ++d)
        named << QString::number(d);
      continue;
    }
    static const QRegularExpression separators(QStringLiteral(", | \\(or |\\)"));
    for (const QString& name : tag.split(separators, Qt::SkipEmptyParts)) named << name.trimmed();
  }
  return named;
}

// A key as the page writes it: Qt's portable name, without the keypad (the page says where the
// keypad's keys do the same), and the page keys' names for those Qt shortens.
QString PageName(const QKeySequence& key) {
  const QKeyCombination combination = key[0];
  const QKeySequence plain(
      QKeyCombination(combination.keyboardModifiers() & ~Qt::KeypadModifier, combination.key()));
  QString name = plain.toString(QKeySequence::PortableText);
  name.replace(QLatin1String("PgUp"), QLatin1String("Page Up"));
  name.replace(QLatin1String("PgDown"), QLatin1String("Page Down"));
  name.replace(QLatin1String("Esc"), QLatin1String("Escape"));
  return name;
}

class ManualPageTest : public WindowTest {};

TEST_F(ManualPageTest, NamesEveryKeyOfEveryCommand) {
  QFile file(QStringLiteral(LUMIVEX_SOURCE_DIR "/docs/lumivex3d.1"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QSet<QString> named = NamedKeys(KeysSection(QString::fromUtf8(file.readAll())));
  ASSERT_TRUE(named.contains(QStringLiteral("Ctrl+S"))) << "the section was not read";
  QStringList missing;
  for (const QAction* action : window->findChildren<QAction*>()) {
    for (const QKeySequence& key : action->shortcuts()) {
      const QString name = PageName(key);
      if (!named.contains(name))
        missing << QStringLiteral("%1 (%2)").arg(name, action->text().remove(QLatin1Char('&')));
    }
  }
  EXPECT_EQ(missing, QStringList());
}

}  // namespace
