/*
 * Keeps window placements in an ini file, one section per procedure, with restore and save working
 * on the same five keys. open loads ini_, restore reads from it, and save sets the keys and then
 * writes the file once. The public methods lock the mutex before they touch ini_; intValue takes
 * no lock and relies on its caller holding it.
 */
#include "shell/window_positions.h"

#include <QMutexLocker>

namespace orvek::shell {

namespace {

std::optional<int> intValue(const platform::IniFile& ini, const QString& section, const char* key) {
  const auto text = ini.value(section, QString::fromLatin1(key));
  if (!text) return std::nullopt;
  bool ok = false;
  const int v = text->toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

WindowPositions::WindowPositions(const QString& iniPath) : ini_(iniPath) {}

Status WindowPositions::open() {
  QMutexLocker lock(&mutex_);
  return ini_.load();
}

std::optional<WindowPlacement> WindowPositions::restore(const QString& procedure) const {
  QMutexLocker lock(&mutex_);
  const auto x = intValue(ini_, procedure, "XPos");
  const auto y = intValue(ini_, procedure, "YPos");
  const auto w = intValue(ini_, procedure, "Width");
  const auto h = intValue(ini_, procedure, "Height");
  // A zero or negative size counts as nothing saved, but negative x and y are accepted, since a
  // screen may lie left of or above the primary one.
  if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
  WindowPlacement p;
  p.geometry = QRect(*x, *y, *w, *h);
  // A missing or non-numeric Maximize counts as 0 and does not discard the geometry.
  p.maximized = intValue(ini_, procedure, "Maximize").value_or(0) != 0;
  return p;
}

Status WindowPositions::save(const QString& procedure, const WindowPlacement& placement) {
  QMutexLocker lock(&mutex_);
  const QRect& g = placement.geometry;
  const std::pair<const char*, int> values[] = {{"XPos", g.x()},
                                                {"YPos", g.y()},
                                                {"Width", g.width()},
                                                {"Height", g.height()},
                                                {"Maximize", placement.maximized ? 1 : 0}};
  for (const auto& [key, value] : values) {
    Status s = ini_.setValue(procedure, QString::fromLatin1(key), QString::number(value));
    // The first key that fails ends the save before the file is written.
    if (!s) return s;
  }
  return ini_.save();
}

Status WindowPositions::close() {
  QMutexLocker lock(&mutex_);
  return ini_.save();
}

QString WindowPositions::path() const {
  QMutexLocker lock(&mutex_);
  return ini_.path();
}

}  // namespace orvek::shell
