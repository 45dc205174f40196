#ifndef ASSIMP_HELPER_H
#define ASSIMP_HELPER_H

// The general 3D importer, service "kvn.IAssimpImporter": a model file of
// any format Assimp reads (62 suffixes) into an open drawing. Every mesh
// becomes a polygon mesh in a block of its own, every node that carries
// meshes references to those blocks inside one model block ("Imported Model
// {uuid}"), placed in model space; the file's materials become drawing
// materials (kvnAssimpMaterials.h). The file is read by the protected read
// (a child process); its scene is checked before anything is built.
#include "kvnImporterInterfaces.h"

#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdString.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;
struct OdAssimpReadRequest;

class AssimpHelper : public QObject, public IkvnAssimpImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnAssimpImporter)

public:
  AssimpHelper() = default;

  QStringList supportedSuffixes() override;
  bool acceptsSuffix(const QString& suffix) override;
  // False when nothing was added. A file the library refuses or does not
  // survive, and a scene that does not hold together, raise an OdError with
  // the reason; nothing is added then.
  bool import(const QByteArray& pathUtf8, const LoadingOptions& options, OdDbDatabase* pDb,
              OdDbObjectId& referenceId, OdDbObjectId& blockId) override;
};

// The suffix list, in its order.
const QStringList& assimpSuffixes();
// The post-processing steps of the options.
unsigned int assimpReadFlags(const LoadingOptions& options);
// How long the library may take over one file before it is refused: by
// default a minute and a second more for each megabyte of the file.
void setAssimpReadTimeLimit(unsigned int seconds);
// The protected read of the file with the options' steps and properties.
OdAssimpReadRequest assimpReadRequest(const std::string& path, const LoadingOptions& options);
// The path with "/" for "\", cut after its last "/"; empty without one.
QString assimpModelFolder(const QString& path);

// "<valid mesh name> <index> <uuid>", or "<index> <uuid>" without a name.
OdString assimpMeshBlockName(const QString& meshName, unsigned int index);

// The arrays of one mesh in the drawing's frame (Z up), single precision.
// A mesh with neither normals nor texture coordinates gets its faces'
// corners unshared, each projected along its face's normal.
struct kvnAssimpMeshArrays
{
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 3>> normals;
  std::vector<std::array<float, 3>> textureCoordinates;
  std::vector<int> faceList;
};
kvnAssimpMeshArrays assimpMeshArrays(const aiMesh& mesh);

// Why the scene cannot be built, or empty: indices past their arrays, a node
// tree deeper than the bound.
std::string checkAssimpScene(const aiScene& scene);
constexpr unsigned int kvnAssimpMaxNodeDepth = 10000;

// The file's node matrix as a drawing matrix (translation in the fourth
// column); its translation the one given (the file's at full precision)
// where that is the one the library read.
OdGeMatrix3d assimpNodeMatrix(const aiNode& node, const std::array<double, 3>* translation = nullptr);

// What the file's own frame adds above its root, in the library's Y-up
// frame: the identity, but for a 3MF package, Z up in the unit its model
// declares (millimetres unless it says), whose coordinates the library
// keeps as they are: the unit in metres and the turn the meshes' Y-up turn
// takes back.
OdGeMatrix3d assimpFileFrame(const QString& path);

#endif
