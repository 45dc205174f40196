#ifndef KVN_DWG_REMAPPING_DIALOG_H
#define KVN_DWG_REMAPPING_DIALOG_H

// Reconciles the symbols of a drawing brought into a project with the
// project's template drawing: six tables (layers, text styles, linetypes,
// UCSs, dimension styles, materials) shown as pages of one property dialog
// ("Dwg Remapping"), the choices applied to both drawings. With automatic
// matching the dialog shows only when a symbol must be added to the template.
//
// The apply runs inside one transaction per drawing: any error takes both
// back to where they were, the template is not saved and a console line
// names the symbol. After an applied run the template is saved when it gained
// symbols, and the incoming drawing is written back to its file when it changed.
#include "SymbolRemappingTable.h"

#include "OdDbDatabase.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class OdPropServices;

class kvnDwgRemappingDialog : public QWidget
{
  Q_OBJECT

public:
  typedef std::vector<std::unique_ptr<SymbolRemappingTable>> Tables;

  // What one run did.
  struct Outcome
  {
    bool dialogShown = false;
    bool applied = false;
    bool templateSaved = false;
    bool drawingSaved = false;
    QString error;
  };
  static Outcome run(OdDbDatabasePtr templateDb, OdDbDatabasePtr remappingDb, bool tryToAutoMatch = true);

  // The six tables of the two drawings in kind order, analysed.
  static Tables buildTables(OdDbDatabase* templateDb, OdDbDatabase* remappingDb);

  static bool fillRemappingGrid(SymbolRemappingTable& table, OdPropContext& context);
  static bool setRemappingValue(SymbolRemappingTable& table, const OdString& path, const OdString& value);
  static bool listRemappingChoices(SymbolRemappingTable& table, const OdString& path, OdStringArray& values);
  static QString actionLabel(int code);
  // -1 for a text that is none of the three labels.
  static int parseActionLabel(const QString& text);
  // The row key of a symbol name and back (empty for a key that is no Base64 of UTF-8 text).
  static QString rowKey(const QString& name);
  static bool nameOfRowKey(const QString& key, QString& name);

  // Applies every table in the order the engine needs, both drawings in one
  // transaction each; false with the message when it was undone.
  static bool applyTables(Tables& tables, OdDbDatabase* templateDb, OdDbDatabase* remappingDb,
                          bool& templateChanged, bool& drawingChanged, QString* error);

public slots:
  static void executeDialog(OdDbDatabasePtr templateDb, OdDbDatabasePtr remappingDb, bool tryToAutoMatch = true);
  static void purgeAndRestart(OdDbDatabasePtr templateDb, OdDbDatabasePtr remappingDb, OdPropServices* services,
                              const OdString& dialogId);
  static void restartRemapping(OdDbDatabasePtr templateDb, OdDbDatabasePtr remappingDb);
};

#endif
