// The attached basins' solids kept from one build for the next.
#include "kvnSwimPoolBasinCache.h"

#include <algorithm>

void kvnSwimPoolBasinCache::solidsFor(const std::vector<double>& key, const std::function<void(TopoDS_Shape*)>& make,
                                      TopoDS_Shape solids[2])
{
  Basin made;
  made.key = key;
  const auto kept =
    std::find_if(m_kept.begin(), m_kept.end(), [&](const Basin& basin) { return basin.key == made.key; });
  if (kept != m_kept.end())
  {
    // The kept entry is copied and stays in m_kept, because a build that fails later must find the
    // earlier basins complete.
    made.solids[0] = kept->solids[0];
    made.solids[1] = kept->solids[1];
  }
  else
    make(made.solids);
  m_made.push_back(made);
  solids[0] = made.solids[0];
  solids[1] = made.solids[1];
}

void kvnSwimPoolBasinCache::endBuild(bool built)
{
  // After the swap m_made holds the earlier build's basins, so the clear below drops those this
  // build did not ask for.
  if (built)
    m_kept.swap(m_made);
  m_made.clear();
}
