#pragma once

#include <QString>

namespace orvek::test {

class TestDatabase;

// Builds the demo database from the public tariff data with the two update
// tools, as tools/tariff_updates/demo_database.sh does: the update files are
// written into "Actualizaciones" of `folder` and applied to SQLite's
// "orvek.db" in that folder or, given `postgres`, to that test database.
// Returns the tools' words on failure, empty on success. The tools must have
// been built (bin/ of the build folder); the test's target depends on them.
QString buildDemoDatabase(const QString& folder, const TestDatabase* postgres = nullptr);

}  // namespace orvek::test
