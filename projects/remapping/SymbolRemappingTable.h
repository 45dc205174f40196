#ifndef SYMBOL_REMAPPING_TABLE_H
#define SYMBOL_REMAPPING_TABLE_H

// One symbol container of a drawing brought into a project, matched against
// the project's template drawing: layers, text styles, linetypes, UCSs,
// dimension styles or materials. analyse() finds which symbols of the
// incoming drawing are used and how each compares with the template's symbol
// of the same name, and gives each a status and a default action;
// applyRemapping() carries the (edited) actions out on both drawings.
//
// "In use" is wider than the recorded uses: a symbol that any object of the
// incoming drawing points at (a style of a multiline text or of a dimension
// style, a dimension style of a leader), and the drawing's default and
// current symbols, are in use too, so that nothing is erased under its users.
// The uses (references) are the objects repointing moves.
#include "ConfigurablePropBase.h"

#include "OdString.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

#include "OdDbObject.h"

class OdDbDatabase;
class OdDbReferenceCounts;

inline uint qHash(const OdDbObjectId& id, uint seed = 0)
{
  return ::qHash(static_cast<const void*>(id.stub()), seed);
}

// The kinds of symbol container, in the order the tables are built.
enum kvnSymbolKind
{
  kvnLayers = 0,
  kvnTextStyles = 1,
  kvnLinetypes = 2,
  kvnUcss = 3,
  kvnDimStyles = 4,
  kvnMaterials = 5
};

enum kvnRemapAction
{
  kvnIgnore = 0,
  kvnAddNew = 1,
  kvnRemap = 2
};

// What the incoming drawing's objects do with its symbols, found in one walk
// for all kinds: the uses each kind records (entities of blocks and of the
// named-objects dictionary, and layers for their linetype and material) and
// every reference of every object.
class kvnDrawingUses
{
public:
  explicit kvnDrawingUses(OdDbDatabase* pDb);
  ~kvnDrawingUses();

  OdDbDatabase* database() const { return m_pDb; }
  // Symbol id to the objects that use it, in the order found.
  const QHash<OdDbObjectId, QVector<OdDbObjectId>>& uses() const { return m_uses; }
  // How many objects point at the id.
  OdUInt32 referenceCount(const OdDbObjectId& id) const;
  // The default and current symbols of the drawing (never ignored, never erased).
  bool isProtected(const OdDbObjectId& id) const { return m_protected.contains(id); }

  // The uses of one kind as a walk of that kind alone would find them.
  static QHash<OdDbObjectId, QVector<OdDbObjectId>> collectKind(OdDbDatabase* pDb, int kind);

private:
  OdDbDatabase* m_pDb;
  QHash<OdDbObjectId, QVector<OdDbObjectId>> m_uses;
  std::unique_ptr<OdDbReferenceCounts> m_refs;
  QSet<OdDbObjectId> m_protected;
};

class SymbolRemappingTable
{
public:
  SymbolRemappingTable(const OdDbObjectId& templateTableId, const OdDbObjectId& importTableId, const QString& title,
                       int kind);

  ConfigurablePropBasePtr source;
  OdDbObjectId templateTableId;
  OdDbObjectId importTableId;
  QMap<QString, OdDbObjectId> templateSymbols;
  QMap<QString, OdDbObjectId> importSymbols;
  QMap<OdDbObjectId, QVector<OdDbObjectId>> references;
  QMap<QString, int> actions;
  QMap<QString, QString> targetNames;
  QMap<QString, QString> statuses;
  QString title;
  OdString odTitle;
  int kind;
  OdDbObjectId byBlockMaterialId, byLayerMaterialId, byBlockLinetypeId, byLayerLinetypeId;

  // Fills the maps; with uses of the incoming drawing found before (one walk
  // for every table of a run), else walks the drawing itself.
  void analyse(const std::shared_ptr<kvnDrawingUses>& uses = std::shared_ptr<kvnDrawingUses>());
  bool isSpecialSymbol(const OdDbObjectId& id) const;
  bool isSymbolInUse(const OdDbObjectId& id) const;
  // Label to text, ordered by label; " Name" first.
  QMap<QString, QString> symbolSummary(const QString& name) const;

  // The engine: applies the actions; templateChanged is set when the template gained a symbol.
  void applyRemapping(bool& templateChanged);
  bool repointReferences(const OdDbObjectId& oldId, const OdDbObjectId& newId);

  // The copies of records between the two drawings; the new id.
  OdDbObjectId copyRecordToTemplate(OdDbObjectPtr source, QString name);
  OdDbObjectId copyRecordToImport(OdDbObjectPtr source, QString name);
  OdDbObjectId createRecordCopy(OdDbObjectPtr source, const OdDbObjectId& targetTableId, const QString& name);

  // The messages of symbols whose uses stayed (a Remap onto a name the drawing lacks).
  QStringList notes;
  // The symbol the engine works on, for a message when it fails.
  QString currentSymbol;
  // How many changes the engine made to the incoming drawing.
  int importChanges = 0;

private:
  OdDbDatabase* importDatabase() const;
  // Whether an erase of the symbol would leave objects pointing at it.
  bool hasOtherReferences(const OdDbObjectId& id) const;
  // The pass over the actions: an ignored symbol erased where nothing points
  // at it; an added one renamed by renameImported (id, name, target) where its
  // target name differs, and copied to the template (under the target name
  // or, without templateCopyTakesTarget, its own) where the template lacks
  // it; the remaps onto another template symbol (templateSymbol of the
  // target's name) returned, name to target.
  QMap<QString, QString> applyActions(
    bool& templateChanged, const std::function<OdDbObjectId(const OdString&)>& templateSymbol,
    const std::function<void(const OdDbObjectId&, const QString&, const QString&)>& renameImported,
    bool templateCopyTakesTarget);
  void applySymbolTables(bool& templateChanged);
  void applyMaterials(bool& templateChanged);
  OdDbObjectId copyMaterial(const OdDbObjectId& sourceId, const OdDbObjectId& dictionaryId, const OdString& key);
  // The ids a copied record carries, pointed at the target drawing's namesakes.
  void repointCopiedIds(const OdDbObject* pSource, OdDbObject* pCopy, OdDbDatabase* pTargetDb);
  // The Add New target: free in the template or naming an identical symbol there.
  QString settleTargetName(const QString& name, bool& changed);
  void eraseImported(const QString& name);
  void remapOnto(const QString& name, const QString& target);

  std::shared_ptr<kvnDrawingUses> m_uses;
};

// The key of symbols that names the same symbol as name (the tables compare
// names without case); empty when none does.
QString sameSymbolName(const QMap<QString, OdDbObjectId>& symbols, const QString& name);
// The name of a symbol-table record or a material, empty for other objects.
OdString symbolName(const OdDbObject* pObject);
// Sets the name of a record or a material (upgraded to write); others are left alone.
void renameSymbol(OdDbObject* pObject, const OdString& newName);
// Copies every filed value of one object into another through a buffer filer.
void copyFieldsThroughFiler(const OdDbObject* pSource, OdDbObject* pDestination);

#endif
