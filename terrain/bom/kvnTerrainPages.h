#ifndef KVN_TERRAIN_PAGES_H
#define KVN_TERRAIN_PAGES_H

// The page scheme of the module's property sources. A primary source shows
// its entity (page kind 0); each page class, derived from it, reports another
// kind and page index and so stands for another group of the same entity:
//   kind  title        index
//   0     entity name  0
//   1     Materials    50
//   2     BoM          60
//   3     Edges        10
//   4     Spawner      30
//   5     Report       40
//   6     Roof         20
//   7     Bim          70
#include "OdPropBase.h"
#include "OdPropSource.h"

#include <QString>

// The tab title of a page kind into result: the entity name for kind 0 and
// for kinds outside 0-7, else the kind's translated title.
OdString& getPageDisplayName(const OdString& entityName, OdString& result, int kind);

inline OdString kvnTerrainTr(const QString& text) { return OdString::fromQString(text); }

// An edited key cut at its first two "/": the category, the middle part and
// the rest; in a key of two parts the second is the rest and there is no middle.
struct kvnPageKeyParts
{
  QString first;
  QString second;
  QString rest;
};
kvnPageKeyParts kvnCutPageKey(const OdString& key);

class CBillOfMaterials;
class OdDbDatabase;

// The bill-of-materials page: the read-only id, the show switch and the rows
// under the row prefix.
void kvnWriteBomPage(const OdPropBase* source, OdPropContext& root, const CBillOfMaterials& bom, OdDbDatabase* pDb,
                     const OdString& idName, const OdString& showName, const OdString& rowPrefix);

// A page's switch is on for "True" in any letter case, off for anything else.
bool kvnPageSwitchValue(const OdString& value);

#endif
