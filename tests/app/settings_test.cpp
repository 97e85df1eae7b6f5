// The typed reads of the user's settings, over files written by hand in a scratch folder: a value
// the window cannot take reads as its default.
#include "settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>
#include <cstdint>

#include "last_folder.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("lumivex3d")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
  }
  // Back to the scratch home of every window test.
  void TearDown() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  QString File() const { return scratch.filePath(QStringLiteral("lumivex3d/lumivex3d.conf")); }
  void WriteFile(const QByteArray& content) const {
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
  }

  QTemporaryDir scratch;
};

// As the user may have left it: every value a key of its own.
const QByteArray HandWritten =
    "[General]\n"
    "Five=5\n"
    "Negative=-3\n"
    "Plus=+4\n"
    "Spaced=\"  6  \"\n"
    "Quoted=\"7\"\n"
    "Leading=010\n"
    "Low=0\n"
    "High=10\n"
    "Above=11\n"
    "Below=-1\n"
    "Huge=99999999999999999999\n"
    "Fraction=5.5\n"
    "Hex=0x10\n"
    "Word=abc\n"
    "Empty=\n"
    "List=1, 2\n"
    "True=true\n"
    "TrueCaps=TRUE\n"
    "False=false\n"
    "One=1\n"
    "Zero=0\n"
    "Yes=yes\n"
    "Text=Bonjour\n"
    "Accents=\"Dossier \\xe9t\\xe9\"\n"
    "Path=/home/ana/Nuages de points\n";

TEST_F(SettingsTest, ReadInteger_OutOfRangeOrUnreadableReadsAsTheDefault) {
  WriteFile(HandWritten);
  struct TCase {
    const char* Key;
    int Min, Max, Fallback, Read;
  };
  const TCase cases[] = {
      {"Five", 0, 10, 2, 5},     {"Negative", -5, 5, 2, -3}, {"Plus", 0, 10, 2, 4},
      {"Spaced", 0, 10, 2, 6},   {"Quoted", 0, 10, 2, 7},    {"Leading", 0, 20, 2, 10},
      {"Low", 0, 10, 2, 0},      {"High", 0, 10, 2, 10},     {"Above", 0, 10, 2, 2},
      {"Below", 0, 10, 2, 2},    {"Negative", 0, 10, 2, 2},  {"Huge", INT_MIN, INT_MAX, 2, 2},
      {"Fraction", 0, 10, 2, 2}, {"Hex", 0, 100, 2, 2},      {"Word", 0, 10, 2, 2},
      {"Empty", 0, 10, 2, 2},    {"List", 0, 10, 2, 2},      {"True", 0, 10, 2, 2},
      {"Missing", 0, 10, 2, 2},  {"Five", 5, 5, 9, 5},       {"Five", 6, 4, 9, 9},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadInteger(c.Key, c.Min, c.Max, c.Fallback), c.Read)
        << c.Key << " in [" << c.Min << ", " << c.Max << "]";
  }
}

TEST_F(SettingsTest, ReadCount_BeyondAnIntsRangeAndNeverASign) {
  WriteFile(HandWritten +
            "Big=4294967295\n"
            "Bigger=4294967296\n"
            "Largest=18446744073709551615\n");
  struct TCase {
    const char* Key;
    std::uint64_t Min, Max, Fallback, Read;
  };
  constexpr std::uint64_t U32 = 4294967295u;
  const TCase cases[] = {
      {"Five", 1, U32, 2, 5},
      {"Big", 1, U32, 2, U32},
      {"Bigger", 1, U32, 2, 2},
      {"Bigger", 1, U32 + 1, 2, U32 + 1},
      {"Largest", 0, UINT64_MAX, 2, UINT64_MAX},
      {"Huge", 0, UINT64_MAX, 2, 2},  // past 64 bits
      {"Negative", 0, UINT64_MAX, 2, 2},
      {"Below", 0, UINT64_MAX, 2, 2},  // "-1" wraps round to no count
      {"Low", 1, U32, 2, 2},
      {"Spaced", 1, U32, 2, 6},
      {"Leading", 1, U32, 2, 10},
      {"Fraction", 1, U32, 2, 2},
      {"Hex", 1, U32, 2, 2},
      {"Word", 1, U32, 2, 2},
      {"Empty", 1, U32, 2, 2},
      {"List", 1, U32, 2, 2},
      {"Missing", 1, U32, 2, 2},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadCount(c.Key, c.Min, c.Max, c.Fallback), c.Read)
        << c.Key << " in [" << c.Min << ", " << c.Max << "]";
  }
}

// MaxPoints: 1 to 4 294 967 295, else 50 000 000.
TEST_F(SettingsTest, ReadMaxPoints_OutOfRangeReadsAsFiftyMillion) {
  struct TCase {
    const char* Line;  // nullptr: no key
    std::uint32_t Read;
  };
  const TCase cases[] = {
      {nullptr, 50000000u},
      {"MaxPoints=1\n", 1u},
      {"MaxPoints=200000\n", 200000u},
      {"MaxPoints=4294967295\n", 4294967295u},
      {"MaxPoints=0\n", 50000000u},
      {"MaxPoints=4294967296\n", 50000000u},
      {"MaxPoints=-1\n", 50000000u},
      {"MaxPoints=beaucoup\n", 50000000u},
      {"MaxPoints=1000, 2000\n", 50000000u},
  };
  // Each file a size of its own, so that its reread never hangs on a timestamp.
  QByteArray padding;
  for (const TCase& c : cases) {
    padding += 'x';
    WriteFile("[General]\nPadding=" + padding + "\n" + (c.Line != nullptr ? c.Line : ""));
    EXPECT_EQ(ReadMaxPoints(), c.Read) << (c.Line != nullptr ? c.Line : "no key");
  }
}

TEST_F(SettingsTest, ReadBool_OnlyTheWordsTheSettingsWriteAndOneOrZero) {
  WriteFile(HandWritten);
  struct TCase {
    const char* Key;
    bool Read;  // with a default of the other value, so that a fall back shows
  };
  const TCase read[] = {
      {"True", true}, {"TrueCaps", true}, {"One", true}, {"False", false}, {"Zero", false}};
  for (const TCase& c : read) EXPECT_EQ(ReadBool(c.Key, !c.Read), c.Read) << c.Key;
  for (const char* key : {"Yes", "Five", "Word", "Empty", "List", "Missing"}) {
    EXPECT_TRUE(ReadBool(key, true)) << key;
    EXPECT_FALSE(ReadBool(key, false)) << key;
  }
}

TEST_F(SettingsTest, ReadString_TheTextKeptElseTheDefault) {
  WriteFile(HandWritten);
  const QString fallback = QStringLiteral("défaut");
  struct TCase {
    const char* Key;
    QString Read;
  };
  const TCase cases[] = {
      {"Text", QStringLiteral("Bonjour")},
      {"Accents", QStringLiteral("Dossier été")},
      {"Path", QStringLiteral("/home/ana/Nuages de points")},
      {"Five", QStringLiteral("5")},
      {"Empty", QString()},  // kept empty: an empty text is a text
      {"List", fallback},    // two values are no one text
      {"Missing", fallback},
  };
  for (const TCase& c : cases) EXPECT_EQ(ReadString(c.Key, fallback), c.Read) << c.Key;
}

TEST_F(SettingsTest, WhatIsWrittenReadsBackAsItWasEvenWithCommasAndQuotes) {
  const QString folder = QStringLiteral("/home/ana/a, b \"c\" [d]=e; f");
  WriteSetting(SettingKey::LastFolder, folder);
  WriteSetting("Flag", true);
  WriteSetting("Count", 7);
  EXPECT_EQ(ReadString(SettingKey::LastFolder), folder);
  EXPECT_TRUE(ReadBool("Flag", false));
  EXPECT_EQ(ReadInteger("Count", 0, 10, 2), 7);
  // Read again from the file itself, as the next run will.
  const QSettings fromFile(File(), QSettings::IniFormat);
  EXPECT_EQ(fromFile.value(QStringLiteral("LastFolder")).toString(), folder);
  EXPECT_EQ(fromFile.value(QStringLiteral("Count")).toString(), QStringLiteral("7"));
  EXPECT_EQ(fromFile.value(QStringLiteral("Flag")).toString(), QStringLiteral("true"));
}

TEST_F(SettingsTest, AFileThatCannotBeReadGivesEveryDefault) {
  // A folder in the file's place cannot be read, by root neither.
  ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("lumivex3d/lumivex3d.conf")));
  EXPECT_EQ(ReadString(SettingKey::LastFolder, QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(ReadInteger("Five", 0, 10, 2), 2);
  EXPECT_TRUE(ReadBool("True", true));
  EXPECT_FALSE(ReadBool("True", false));
}

TEST_F(SettingsTest, ASpoiltLastFolderSendsTheDialogsHome) {
  const QByteArray spoilt[] = {
      "[General]\nLastFolder=/no/such/folder\n",
      "[General]\nLastFolder=/tmp, /home\n",  // a list, not one folder
      "[General]\nLastFolder=\n",
      "[General]\nLastFolder=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\n",
      "\xff\xfe garbage \0\n[[[\n",
  };
  for (const QByteArray& content : spoilt) {
    // A new file each time: the settings keep what they read of a file they have seen.
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    ASSERT_TRUE(QDir(fresh.path()).mkdir(QStringLiteral("lumivex3d")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fresh.path());
    QFile file(fresh.filePath(QStringLiteral("lumivex3d/lumivex3d.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    EXPECT_EQ(LastUsedFolder(), QDir::homePath()) << content.toStdString();
  }
}

TEST(Settings, LiveInTheProgramsFileOfTheUsersConfigurationFolder) {
  // The window tests' XDG_CONFIG_HOME is their scratch home's .config.
  EXPECT_EQ(SettingsFile(),
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/lumivex3d/lumivex3d.conf"));
}

}  // namespace
