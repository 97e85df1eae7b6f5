#include "settings.h"

#include <QSettings>
#include <limits>
#include <optional>

#include "program_name.h"

namespace {

QSettings Store() { return QSettings(ProgramName(), ProgramName()); }

// The value kept under `key` as text, from the file (where every value is text) or as written in
// this run; nothing when the file cannot be read or the value is no single text or number.
std::optional<QString> ReadText(QAnyStringView key) {
  const QSettings store = Store();
  if (store.status() != QSettings::NoError) return std::nullopt;
  const QVariant value = store.value(key);
  switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return value.toString();
    default: return std::nullopt;
  }
}

}  // namespace

QString SettingsFile() { return Store().fileName(); }

bool ReadBool(QAnyStringView key, bool fallback) {
  const std::optional<QString> text = ReadText(key);
  if (!text) return fallback;
  const QString word = text->trimmed();
  if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || word == QLatin1String("1"))
    return true;
  if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || word == QLatin1String("0"))
    return false;
  return fallback;
}

int ReadInteger(QAnyStringView key, int min, int max, int fallback) {
  const std::optional<QString> text = ReadText(key);
  if (!text) return fallback;
  bool ok = false;
  // Base 10 only: "010" is ten, and "0x10" no number, whatever C would make of them.
  const qlonglong value = text->trimmed().toLongLong(&ok, 10);
  if (!ok || value < min || value > max) return fallback;
  return static_cast<int>(value);
}

std::uint64_t ReadCount(QAnyStringView key, std::uint64_t min, std::uint64_t max,
                        std::uint64_t fallback) {
  const std::optional<QString> text = ReadText(key);
  if (!text) return fallback;
  const QString word = text->trimmed();
  // A sign is no part of a count: "-1" must not wrap round to the largest one.
  if (word.startsWith(QLatin1Char('-'))) return fallback;
  bool ok = false;
  const qulonglong value = word.toULongLong(&ok, 10);
  if (!ok || value < min || value > max) return fallback;
  return value;
}

std::uint32_t ReadMaxPoints() {
  return static_cast<std::uint32_t>(ReadCount(
      SettingKey::MaxPoints, 1, std::numeric_limits<std::uint32_t>::max(), DefaultMaxPoints));
}

QString ReadString(QAnyStringView key, const QString& fallback) {
  const std::optional<QString> text = ReadText(key);
  return text ? *text : fallback;
}

void WriteSetting(QAnyStringView key, const QVariant& value) { Store().setValue(key, value); }
