// The per-user settings ("Norvane/VORNEX", group "2021.4.5": values "Name", "Word Processor",
// "File1".."File10") behind a small interface, so that program logic is tested with a fake.
#pragma once

#include <QString>

#include <map>
#include <optional>

namespace vx::app {

constexpr const char* kSettingsOrganization = "Norvane";
constexpr const char* kSettingsApplication = "VORNEX";
constexpr const char* kSettingsGroup = "2021.4.5";
constexpr const char* kSettingsUserName = "Name";

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool KeyExists() const = 0;  // the group has been written before
  virtual std::optional<QString> Value(const QString& name) const = 0;
  virtual void SetValue(const QString& name, const QString& value) = 0;
  virtual bool ReadFailed() const = 0;  // the settings could not be read
  virtual void Sync() = 0;              // writes pending values; errors are ignored
};

// QSettings in the native format for the user: $XDG_CONFIG_HOME/Norvane/VORNEX.conf, section
// [2021.4.5].
class QSettingsStore : public SettingsStore {
 public:
  bool KeyExists() const override;
  std::optional<QString> Value(const QString& name) const override;
  void SetValue(const QString& name, const QString& value) override;
  bool ReadFailed() const override;
  void Sync() override;
};

// In-memory settings for tests.
class FakeSettingsStore : public SettingsStore {
 public:
  bool KeyExists() const override { return keyExists; }
  std::optional<QString> Value(const QString& name) const override;
  void SetValue(const QString& name, const QString& value) override;
  bool ReadFailed() const override { return readFailed; }
  void Sync() override { ++syncs; }

  std::map<QString, QString> values;
  bool keyExists = false;
  bool readFailed = false;
  int syncs = 0;
};

// The login name of the user running the program, from the password database (the USER
// variable when the database has no entry), at most 128 characters.
QString LoginName();

// The name the report shows: the settings value "Name" when present, else the login name.
QString UserName(const SettingsStore& settings);

}  // namespace vx::app
