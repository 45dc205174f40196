/*
 * Builds the style category with its toolbar for a command's panel, and turns an entity's colour,
 * lineweight and transparency into display texts.
 */
#include "kvnEntityStyleToolbar.h"

#include "OdPropServices.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"

kvnEntityStyleToolbar kvnAddEntityStyleToolbar(OdPropContext& parent, const OdString& visibleName)
{
  OdPropContext category = parent.addCategory(OD_T("TraitsOptions"));
  category.setVisibleName(visibleName);
  category.setExpandable(false);
  OdPropContext toolbar = category.addProperty(OD_T("EntityStyleToolbar"), OdString(), OD_T("toolbar"));
  toolbar.setImageSize(16);
  toolbar.attr(OD_T("alignment"), OD_T("fill"));
  // Struct members are destroyed in reverse order of declaration, so the toolbar's handle is
  // released before the category's, as the writing order requires.
  return kvnEntityStyleToolbar{category, toolbar};
}

kvnEntityStyleTexts kvnEntityStyleTextsOf(const OdDbEntity& entity, OdDbDatabase* db)
{
  kvnEntityStyleTexts texts;
  if (OdPropServices* services = getPropServices())
  {
    services->formatColor(texts.color, entity.color());
    services->formatLineweight(texts.lineweight, entity.lineWeight(), false);
    services->formatTransparency(texts.transparency, db, entity.transparency());
  }
  return texts;
}
