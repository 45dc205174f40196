#ifndef KVN_ENTITY_STYLE_TOOLBAR_H
#define KVN_ENTITY_STYLE_TOOLBAR_H

// The style toolbar of a command's tool panel: the category "TraitsOptions",
// shown under the name given and never folded, holding the toolbar
// "EntityStyleToolbar" of 16-pixel images that fills the panel's width; and
// the texts of an entity's style as the property services write them.
#include "OdPropContext.h"

#include "OdString.h"

class OdDbDatabase;
class OdDbEntity;

// The category and its toolbar, made under the parent; the caller adds the
// toolbar's items while it holds both (an element is written when its last
// handle goes, the toolbar before its category).
struct kvnEntityStyleToolbar
{
  OdPropContext category;
  OdPropContext toolbar;
};
kvnEntityStyleToolbar kvnAddEntityStyleToolbar(OdPropContext& parent, const OdString& visibleName);

// The entity's colour, lineweight and transparency; empty texts without the
// property services.
struct kvnEntityStyleTexts
{
  OdString color, lineweight, transparency;
};
kvnEntityStyleTexts kvnEntityStyleTextsOf(const OdDbEntity& entity, OdDbDatabase* db);

#endif
