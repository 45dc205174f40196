#ifndef OD_IFC_GEOMETRY_H
#define OD_IFC_GEOMETRY_H

// The composed geometry of an IFC model: the shells of every product's
// representations in the product's shape coordinates, the placements, and the
// tree the spatial structure is drawn in. Built by OdIfcFile::composeEntities,
// read by the instances when they draw.
#include "OdDAIModel.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3dArray.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class OdGiWorldDraw;

namespace OdIfcGeom
{
// Faces in shell form (holes as negative counts after their face); every face
// has its own corners, each with the face's normal (or the file's own normal).
struct Shell
{
  OdGePoint3dArray vertices;
  OdInt32Array faces;
  OdGeVector3dArray faceNormals;   // one per face
  OdGeVector3dArray vertexNormals; // one per vertex
  bool empty() const { return faces.isEmpty(); }
};
typedef std::shared_ptr<const Shell> ShellPtr;

// A shell placed in its representation's coordinates.
struct Piece
{
  ShellPtr shell;
  OdGeMatrix3d xform;
  bool moved = false;
};
typedef std::vector<Piece> Pieces;
typedef std::shared_ptr<const Pieces> PiecesPtr;
typedef std::unordered_map<const OdDAI::detail::Record*, PiecesPtr> MapPieces;

// Skips by entity name ("IfcBSplineSurfaceWithKnots") and by cause ("zero depth").
typedef std::map<std::string, int> Counts;

// The unit factors of a model.
struct Units
{
  double metresPerUnit = 1.0;
  double radiansPerAngle = 1.0;
};

// One composed product.
struct Product
{
  OdDAI::detail::Record* record = nullptr;
  OdGeMatrix3d placement;
  std::vector<std::pair<OdDAI::detail::Record*, PiecesPtr>> representations;
  bool hasRepresentation = false;
};

class ItemCache;

class Composition
{
public:
  // What composeEntities answers: 0, 55 (nothing composable), 418 (no model).
  int result = 0;
  Units units;
  Counts skipped;
  OdDAIObjectIds withoutGeometry;
  // Representations of representation maps composed (each once).
  std::atomic<int> composedMaps{0};
  // Items that representations list, composed into the shared cache (each once).
  int composedItems = 0;
  // Elements whose openings were cut as boxes from a box, without a boolean.
  std::atomic<int> directCuts{0};

  std::vector<Product> products;
  std::unordered_map<const OdDAI::detail::Record*, std::size_t> productIndex;
  // Mapped representations and every composed representation by record.
  MapPieces maps;
  std::unordered_map<const OdDAI::detail::Record*, PiecesPtr> representations;
  // While the products are composed: the items representations list, each
  // composed once for all the representations that list it.
  std::shared_ptr<ItemCache> items;
  // What each drawn node draws after its own shells, depth first from the root.
  std::unordered_map<const OdDAI::detail::Record*, std::vector<OdDAI::detail::Record*>> children;
  OdDAI::detail::Record* root = nullptr;
  // The entities whose instances draw (the compose types).
  std::vector<const OdDAI::Entity*> drawnKinds, excludedKinds;

  // Set by releaseAsDrawn: a product's shells go once it has drawn them.
  bool releaseDrawn = false;

  bool isDrawnKind(const OdDAI::Entity* e) const;
  // Draws the instance of the record: a product with its placement and then
  // what it contains, a representation alone in shape coordinates.
  bool draw(OdDAI::detail::Record* r, OdGiWorldDraw* wd);
  // From now on each product lets go of its shells once it has drawn them
  // (drawn again, it draws only what it contains); the tables of composed
  // and mapped representations go at once (a representation drawn alone is
  // composed again), so shells shared by several products go with the last.
  void releaseAsDrawn();
};

// Composes the model's products of the given kinds (entity names), the
// representations in the contexts given (all "Model" contexts when none).
std::shared_ptr<Composition> compose(OdDAI::Model* model, const std::vector<int>& composeTypes,
                                     const OdDAIObjectIds& contexts);
// The pieces of one representation, composed alone (no cut openings).
PiecesPtr composeRepresentation(OdDAI::Model* model, OdDAI::detail::Record* rep, Counts& skipped);

// Draws pieces as shells with face and vertex normals under a transform.
void drawPieces(const Pieces& pieces, OdGiWorldDraw* wd);
} // namespace OdIfcGeom

#endif
