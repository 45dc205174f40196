#ifndef KVN_MATERIAL_UI_COLLECTOR_H
#define KVN_MATERIAL_UI_COLLECTOR_H

// Backs the Materials tab of entity pages and command panels: the material
// manager whose slots it shows, the object that owns them and the slot shown
// expanded (-1: none). It writes the "Materials" block of a property
// description and applies the edits made there.
#include "OdDbObjectId.h"
#include "OdString.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

class OdDbDatabase;
class OdPropContext;
class kvnOCMaterialManager;

class kvnMaterialUICollector
{
public:
  // The key prefix of the block's property keys.
  static const OdChar* keyPrefix() { return OD_T("MUIC"); }
  // The drag data of material galleries.
  static const char* dropMimeType() { return "application/vnd.text.list"; }
  // Requests that follow the previous editor or chooser run this closely are ignored.
  static constexpr int kRepeatGuardMs = 250;

  kvnMaterialUICollector() = default;
  explicit kvnMaterialUICollector(std::shared_ptr<kvnOCMaterialManager> manager);

  // The expanded slot stays as it is.
  void setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager, const OdDbObjectId& owner);
  void setManager(std::shared_ptr<kvnOCMaterialManager> manager, const OdDbObjectId& owner)
  {
    setMaterialManager(std::move(manager), owner);
  }
  bool hasMaterialManager() const { return bool(m_pManager); }

  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_pManager; }
  const OdDbObjectId& ownerId() const { return m_ownerId; }
  int expandedSlot() const { return m_expandedSlot; }
  void setExpandedSlot(int slot) { m_expandedSlot = slot; }

  // Writes the block into parent: a tab control with two or more slot
  // groups, a group category per group (none for a single group on an
  // entity page), and per slot its thumbnail, the Replace and Edit buttons
  // and its placement values. False without a manager or slots.
  bool getMaterialTabProperties(OdPropContext& parent, bool onEntityPage, bool expandAll) const;
  // Applies one edited property of the block; slot gets the slot that
  // changed (-1: none). True when the request was the block's and handled.
  bool setMaterialTabProperty(OdDbDatabase* database, const OdString& key, const OdString& value, int& slot);
  // The block has no lists of possible values.
  bool getMaterialTabPossibleValues(const OdString& key, QStringList& values) const
  {
    (void)key; (void)values;
    return false;
  }

  // "Overwrite Project Material": true only when the user answers Yes.
  static bool askOverwriteProjectMaterial();

  // The clock of the repeat guard (the current time when null).
  typedef QDateTime (*Clock)();
  static void setClock(Clock clock);
  // What answers the overwrite question (the message box when null).
  typedef bool (*Question)();
  static void setOverwriteQuestion(Question question);

private:
  bool applyMaterialPath(OdDbDatabase* database, int slot, QString path, int& changed);

  std::shared_ptr<kvnOCMaterialManager> m_pManager;
  OdDbObjectId m_ownerId;
  int m_expandedSlot = -1;
};

// The Materials tab of an entity's or a command's collector, for their
// property sources: the block's key prefix set first. A null collector
// writes and handles nothing.
bool kvnMaterialTabProperties(const kvnMaterialUICollector* collector, OdPropContext& ctx, bool onEntityPage,
                              bool expandAll);
bool kvnSetMaterialTabProperty(kvnMaterialUICollector* collector, OdDbDatabase* database, const OdString& path,
                               const OdString& value, int& slot);

#endif
