#ifndef KVN_ROOF_SOLVER_H
#define KVN_ROOF_SOLVER_H
// The roof over a closed horizontal outline whose edges carry slope
// profiles: the outline is raised as a wavefront, rebuilt at every height
// where its shape or a slope changes, and the strips the edges sweep are
// merged by plane into plates handed to a sink.
#include "EdgeLoopBuilder.h"

#include <cstdint>
#include <vector>

struct RoofPitch
{
  std::int64_t edge = 0; // number of the outline edge (the record it ends at)
  double angle = 45.0;   // degrees from the horizontal
  double startHeight = 0.0;
};

struct RoofSolverParameters
{
  std::uint8_t topLabel = 5;
  std::int32_t bottomLabel = 5;
  double thickness = 0.3;
  // No event is searched at or above this height (drawing units).
  double maxHeight = 999.0;
  // Drawing units per metre. The solver's tolerances are sized for metres:
  // it solves the outline scaled to metres and hands the plates back in the
  // drawing's unit.
  double lengthUnit = 1.0;
};

class RoofPlateSink
{
public:
  virtual ~RoofPlateSink() = default;
  // kind: 1 top face of the slab, 2 bottom face (the roof surface), 3 a side face.
  virtual void outputPlate(const LoopRecord* records, int count, int edgeNumber, int kind) = 0;
};

namespace kvnRoofSolver
{
  static const size_t kPitchTableSize = 3000;
  static const size_t kMaxOutlineRecords = 32767;

  // outline: closed (the last record repeats the first point). False for
  // fewer than five records, a pitch list beyond the table, a vertex that
  // cannot rise or an event search that stops; the runtime errors
  // "GetNextMatchedEdge" and "OutputPlatte : NumOfPoints>2000" are thrown.
  bool computeRoofPlates(const std::vector<LoopRecord>& outline, const std::vector<RoofPitch>& pitches,
                         RoofPlateSink& sink, const RoofSolverParameters& parameters);
}

#endif
