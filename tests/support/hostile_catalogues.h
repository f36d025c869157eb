#pragma once
// Catalogue files that are damaged, foreign, oversized or hostile, each made
// by its name at a given path, for every test that reads catalogues: the
// filter's own errors, the search that must survive each, the tools.

#include <QString>

#include <functional>
#include <map>

using CatalogueBuilder = std::function<void(const QString& path)>;

// Every such file by name. A builder reports its own failures as the
// current test's (QVERIFY).
const std::map<QString, CatalogueBuilder>& HostileCatalogues();
