/*
 * Reads and writes the per-user settings through QSettings, backs the test fake with a plain map,
 * and finds the name the report shows. Each QSettingsStore call opens its own QSettings object on
 * the same user-scope native store, so the class keeps no state between calls. UserName takes the
 * stored "Name" value when there is one and falls back to LoginName otherwise.
 */
#include "app/SettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <QSettings>
#include <QStringList>

#include <vector>

namespace vx::app {
namespace {

QSettings Open() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganization, kSettingsApplication);
}

QString Key(const QString& name) { return QString::fromLatin1(kSettingsGroup) + "/" + name; }

}  // namespace

// True once the group exists as a top-level section of the store, which is the case after any
// value in it has been written.
bool QSettingsStore::KeyExists() const { return Open().childGroups().contains(QString::fromLatin1(kSettingsGroup)); }

std::optional<QString> QSettingsStore::Value(const QString& name) const {
  QSettings s = Open();
  // Checked before reading so that a stored empty string still counts as present, while a missing
  // key gives nullopt.
  if (!s.contains(Key(name))) return std::nullopt;
  return s.value(Key(name)).toString();
}

void QSettingsStore::SetValue(const QString& name, const QString& value) {
  QSettings s = Open();
  s.setValue(Key(name), value);
  // Written to the file at once, so a later Open in another call already sees the value.
  s.sync();
}

bool QSettingsStore::ReadFailed() const { return Open().status() != QSettings::NoError; }

void QSettingsStore::Sync() { Open().sync(); }

std::optional<QString> FakeSettingsStore::Value(const QString& name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void FakeSettingsStore::SetValue(const QString& name, const QString& value) {
  values[name] = value;
  // Any write marks the group as existing, as a write through QSettings would.
  keyExists = true;
}

QString LoginName() {
  QString name;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to report; 16384 bytes is then the buffer for the
  // password entry.
  std::vector<char> buf(static_cast<size_t>(size > 0 ? size : 16384));
  passwd pw{};
  passwd* result = nullptr;
  // The entry is used only when the lookup succeeded, found a record and that record carries a
  // name; otherwise USER is read.
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
    name = QString::fromLocal8Bit(result->pw_name);
  if (name.isEmpty()) name = qEnvironmentVariable("USER");
  // The result is cut to at most 128 characters; an empty USER gives an empty name.
  return name.left(128);
}

QString UserName(const SettingsStore& settings) {
  if (const auto v = settings.Value(QString::fromLatin1(kSettingsUserName))) return *v;
  return LoginName();
}

}  // namespace vx::app
