#ifndef KVN_SITE_TERRAIN_EDGE_H
#define KVN_SITE_TERRAIN_EDGE_H

// The stretches of a site object's outline along which it sets the terrain.
#include "CObjectTerrainConstrain.h"
#include "kvnSiteTerrainEdgeRuns.h"

// An outline edge's stretch added to constrain: from StartParam less its
// linear and transition runs in to EndParam plus those out, lowered by
// toOffsetZ with the profile at toOffsetP. An end beyond the curve's
// parameters first to last is cut there and loses its ramp.
template <class Edge>
void kvnAddTerrainEdge(CObjectTerrainConstrain& constrain, const Edge& edge, double first, double last)
{
  double start = edge.StartParam - (edge.toLinearIn + edge.toTransactionIn);
  double end = edge.EndParam + (edge.toLinearOut + edge.toTransactionOut);
  double rampIn = edge.toTransactionIn, rampOut = edge.toTransactionOut;
  if (first > start)
  {
    start = first;
    rampIn = 0.0;
  }
  if (end > last)
  {
    end = last;
    rampOut = 0.0;
  }
  constrain.addTerrainEdge(start, end, rampIn, rampOut, edge.toOffsetZ, edge.toOffsetP);
}

// The curve values of an outline edge, each given to f(value, relative): its
// ends as values of the curve, then its linear and transition runs as offsets
// from the curve's first value (relative).
template <class Edge, class F>
void kvnForEdgeCurveValues(Edge& edge, F f)
{
  f(edge.StartParam, false);
  f(edge.EndParam, false);
  for (double* v : {&edge.toLinearIn, &edge.toLinearOut, &edge.toTransactionIn, &edge.toTransactionOut})
    f(*v, true);
}

#endif
