/*
 * Backs each switch with one atomic flag, so a getter on one thread and a setter on another need
 * no lock between them.
 */
#include "kvnPolyMeshSettings.h"

#include <atomic>

namespace {
std::atomic<bool> s_showNormals{false};
std::atomic<bool> s_materialPanels{false};
} // namespace

bool kvnPolyMeshSettings::showNormals() { return s_showNormals.load(); }
void kvnPolyMeshSettings::setShowNormals(bool shown) { s_showNormals.store(shown); }
bool kvnPolyMeshSettings::materialPanels() { return s_materialPanels.load(); }
void kvnPolyMeshSettings::setMaterialPanels(bool shown) { s_materialPanels.store(shown); }
