#ifndef KVN_ENTITY_STYLE_PANEL_H
#define KVN_ENTITY_STYLE_PANEL_H
// The tool panel of a command that creates an entity interactively: a style
// toolbar for the entity (colour, linetype, linetype scale, lineweight, layer,
// transparency) and a command toolbar (single or multiple insertion, Exit);
// and the style and multi-insert choice remembered per entity class in the
// application's settings ("<class>/DUD_Color" ... "/DUD_MultiInsert").
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdPropContext.h"
#include "OdPropSource.h"

#include <QString>

// Writes the toolbars under the parent: the style toolbar only with an
// entity, the mode button only with a repeat flag. Always true.
bool writeInsertToolPanel(OdDbEntity* entity, OdDbDatabasePtr db, OdPropContext& parent, const bool* repeat);

// Applies an edited panel value (name may be the item's whole path). False
// for a value that does not convert (the entity keeps its own), a style item
// without an entity, a mode button without a flag and an unknown name. A
// mode button flips the flag and sets the action that rereads the panel.
bool applyInsertToolPanelValue(OdDbEntity* entity, OdDbDatabasePtr db, const OdString& name, const OdString& value,
                               OdPropSource::Action_t& action, bool* repeat);

// The action code that makes a tool panel read all its values again.
constexpr OdPropSource::Action_t kvnRereadPanelAction = 12;

// Applies the remembered style of the entity's class (keys under its class
// name; without an entity only prefix + "/DUD_MultiInsert" into the flag).
// A remembered text that does not convert, a layer or linetype the drawing
// lacks, or a value of the wrong kind is skipped: the entity keeps its own.
void applyRememberedAttributes(OdDbDatabasePtr db, OdDbEntity* entity, bool& multiInsert, const QString* prefix);
// Remembers the entity's style and the flag (without an entity only the flag).
void rememberEntityAttributes(OdDbDatabasePtr db, OdDbEntity* entity, bool multiInsert, const QString* prefix);
// The settings prefix of an entity's class ("AcDbHatch" for a hatch).
QString rememberedAttributesPrefix(const OdDbEntity* entity);

// Runs "hatch" again through the console.
void repeatHatchCommand();

#endif
