#ifndef FBX_FILE_DOUBLES_H
#define FBX_FILE_DOUBLES_H

// What an FBX file holds at full precision and the reader keeps in single
// precision (a quarter metre at survey coordinates): the unit, each model's
// vectors ("Lcl Translation", "GeometricTranslation", pivots and offsets),
// and the vertices of each geometry lying away from its origin.
// The reader is handed the file with such a geometry's vertices moved near
// its origin (binary or ASCII, every other record as it was); the offset
// taken off is kept under the name of the geometry's model, to be added back
// at full precision. Names met twice, geometries of no model or of several,
// ASCII files past 64 MB and files that cannot be walked are left as they
// are.
#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

struct aiScene;

struct FbxFileDoubles
{
  // By model name, then by property name.
  std::unordered_map<std::string, std::unordered_map<std::string, std::array<double, 3>>> vectors;
  std::unordered_map<std::string, std::array<double, 3>> vertexOffsets;
  // Centimetres a file unit (0: none given), which the reader keeps as a float.
  double unitScale = 0.0;
  // The file for the reader; empty: the file as it is.
  std::string bytes;
};

FbxFileDoubles fbxFileDoubles(const char* data, size_t size);

// Per mesh of the scene read, the offset its model's vertices were moved by
// (zero for the others); false when a moved model names no node of the
// scene that holds meshes (its vertices would stay where they were moved to).
bool fbxMeshOffsets(const aiScene* scene, const FbxFileDoubles& doubles, std::vector<std::array<double, 3>>& offsets);

#endif
