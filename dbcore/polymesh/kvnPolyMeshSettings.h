#ifndef KVN_POLYMESH_SETTINGS_H
#define KVN_POLYMESH_SETTINGS_H

// What polygon meshes show, the same for every drawing of the run; kept in
// memory only, both off at the start. Any thread.
namespace kvnPolyMeshSettings
{
// Each face's normal drawn as a line ("showNormals", "hideNormals"), by the
// polygon meshes and the meshes of FBX scenes.
bool showNormals();
void setShowNormals(bool shown);

// The mesh's property page lists a panel per material it uses (thumbnail and
// buttons) when the mesh is reached along an instance path. The program turns
// it on at its start; other hosts (tests, the converter) leave it off.
bool materialPanels();
void setMaterialPanels(bool shown);
} // namespace kvnPolyMeshSettings

#endif
