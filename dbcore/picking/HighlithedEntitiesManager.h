#ifndef KVN_HIGHLITHED_ENTITIES_MANAGER_H
#define KVN_HIGHLITHED_ENTITIES_MANAGER_H

// The entities a command has picked and highlighted, by their picked paths.
// Each appended path is copied: the caller's pointer is only the key that
// remove compares, so a caller may drop the reactor that owned it first.
// clear and the destructor leave the entities highlighted: they are in the
// console's working selection, which owns their highlight from then on.
#include "OdDbObjectId.h"
#include "OdGiPathNode.h"
#include "OdGsView.h"

#include <memory>
#include <unordered_set>
#include <vector>

class HighlithedEntitiesManager
{
public:
  explicit HighlithedEntitiesManager(OdGsView* pView);
  ~HighlithedEntitiesManager();
  HighlithedEntitiesManager(const HighlithedEntitiesManager&) = delete;
  HighlithedEntitiesManager& operator=(const HighlithedEntitiesManager&) = delete;

  // False for a null path, one without a valid id or one appended already.
  bool append(const OdGiPathNode* pNode);
  // False for a path that is not in the list or whose object cannot be opened.
  bool remove(const OdGiPathNode* pNode);
  void clear();

  const std::vector<const OdGiPathNode*>& getHighLighted() const { return m_nodes; }
  const std::vector<OdDbObjectId>& getHighLightedIds() const { return m_ids; }

private:
  void highlight(const OdGiPathNode& path, bool on);

  std::vector<const OdGiPathNode*> m_nodes;
  std::vector<std::unique_ptr<OdGiPathNode>> m_copies;
  std::vector<OdDbObjectId> m_ids;
  std::unordered_set<const OdGiPathNode*> m_keys;
  OdGsView* m_pView;
};

#endif
