#ifndef OD_IFC_MODEL_OPS_H
#define OD_IFC_MODEL_OPS_H

// Operations on whole IFC models: combining one model into another.
#include "OdDAIModel.h"

namespace OdIfc
{
namespace ModelOps
{
// How deep a combination goes; 2, the products with everything they use, is the one level there is.
enum MergeLevel
{
  kMergeProducts = 2
};

// What a combination did.
struct CombineReport
{
  std::uint64_t copied = 0;        // instances of the first made in the second
  std::uint64_t newGlobalIds = 0;  // copied relationships whose GlobalId the second already held
  std::uint64_t sameObjects = 0;   // objects of the first the second holds by GlobalId, not copied
  std::uint64_t skipped = 0;       // instances of entities the schema does not know
  double lengthScale = 1.0;        // a length of the first times this is one of the second
};

// Copies every instance of the first model into the second (read-write) but
// the first's IfcProject, its unit assignment with its units and its
// geometric representation contexts: references to them lead to the second's
// project, to its unit of the same UnitType and to its context of the same
// ContextType and ContextIdentifier. A unit or context the second lacks is
// copied and added to the second's project; what only the replaced instances
// used is left behind. Lengths (every value whose declared type is a length
// measure) are converted into the second's length unit. An object (a rooted
// instance but a relationship) whose GlobalId the second holds is that same
// object: the second's instance stands for it, and a copied relationship leaves
// out such objects (and is not copied when that leaves one of its lists empty);
// a copied relationship whose GlobalId the second holds gets a new one. The
// first is not changed.
// The second's IfcProject on success; the null id for models of different
// schemas, a second model that is read-only or has no project, or another level.
OdDAIObjectId ifcCombineModels(OdDAI::Model* first, OdDAI::Model* second, MergeLevel level,
                               CombineReport* report = nullptr);
} // namespace ModelOps
} // namespace OdIfc

#endif
